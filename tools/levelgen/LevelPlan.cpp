// LevelPlan: the difficulty curve of the 120 levels.
#include "tools/levelgen/LevelPlan.h"

#include <algorithm>
#include <vector>

#include "tools/levelgen/BoardRules.h"
#include "tools/levelgen/Random.h"

namespace levelgen {

namespace {
struct FeatureInfo {
    const char* name;
    int introLevel;
};
// Ordered by when the player meets them: one new kind per chapter (frozen thunder halfway through
// the last chapter, as the last surprise).
constexpr FeatureInfo kFeatures[] = {
    {"frozen", 11},
    {"thunder", 21},
    {"spreading", 31},
    {"transparent", 41},
    {"coin", 51},
    {"locker", 61},
    {"frozen twice", 71},
    {"monster", 81},
    {"swallowing monster", 91},
    {"black hole", 101},
    {"bomb-proof locker", 111},
    {"frozen thunder", 116},
};
static_assert(sizeof kFeatures / sizeof kFeatures[0] == int(Feature::Count));

// How many of a kind a board carries when it is the chapter's new kind (featured) and later on.
struct Amount {
    int featuredLo, featuredHi, laterLo, laterHi;
};
constexpr Amount kAmounts[] = {
    {5, 9, 2, 6},  // frozen
    {2, 4, 1, 3},  // thunder
    {2, 4, 1, 3},  // spreading
    {4, 8, 2, 5},  // transparent
    {3, 6, 2, 4},  // coin
    {3, 6, 2, 5},  // locker
    {3, 6, 1, 4},  // frozen twice
    {1, 3, 1, 2},  // monster
    {1, 3, 1, 2},  // swallowing monster
    {1, 2, 1, 1},  // black hole
    {2, 4, 1, 3},  // bomb-proof locker
    {2, 3, 1, 2},  // frozen thunder
};
}  // namespace

const char* FeatureName(Feature f) {
    return kFeatures[int(f)].name;
}
int FeatureIntroLevel(Feature f) {
    return kFeatures[int(f)].introLevel;
}

Feature NewFeature(int level) {
    Feature newest = Feature::Count;
    for (int f = 0; f < int(Feature::Count); ++f)
        if (kFeatures[f].introLevel <= level && (kFeatures[f].introLevel - 1) / 10 == (level - 1) / 10)
            newest = Feature(f);
    return newest;
}

LevelPlan MakePlan(int level, unsigned long long seed) {
    Random rng(seed * 0x100000001B3ull + std::uint64_t(level) * 7919u + 17u);
    LevelPlan plan;
    plan.level = level;
    plan.chapter = (level - 1) / 10;
    plan.stepInChapter = (level - 1) % 10;
    const bool intro = plan.stepInChapter == 0 && level > 1;
    plan.difficulty = (level - 1) / 119.0;

    // Taller boards as the game goes on, a saw tooth inside each chapter, and a breather on the
    // level that brings in a new kind; never taller than lets a dragon show on the screen.
    plan.rows = std::clamp(5 + level / 13 + plan.stepInChapter / 4 - (intro ? 2 : 0), 5, Rules::MaxRows(level));

    plan.colours = level <= 5 ? 3 : level <= 35 ? 4 : level <= 100 ? 5 : 6;
    if (intro) plan.colours = std::max(3, plan.colours - 1);

    // A second dragon gives a choice of where to dig; it comes with the taller boards.
    plan.dragons = level > 40 && (plan.stepInChapter % 3 == 2) ? 2 : 1;

    // The board is never deeper than the screen shows, so the dig is a wider patch round the
    // dragon rather than more rows above it.
    plan.minDigCost = std::clamp(1 + level / 30 + plan.stepInChapter / 5 - (intro ? 1 : 0), 1, 5);
    // Open shapes hang by few bubbles, so how many pops free a dragon, or drop it, is what keeps a
    // level from ending in a shot or two.
    plan.minShots = std::clamp(2 + level / 25 + plan.stepInChapter / 4 - (intro ? 1 : 0), 2, 7);

    for (int f = 0; f < int(Feature::Count); ++f) {
        const int introLevel = kFeatures[f].introLevel;
        if (level < introLevel) continue;
        const Amount a = kAmounts[f];
        const bool featured = level < introLevel + 10;
        if (intro && level != introLevel && rng.Chance(60)) continue;            // the new kind has the stage
        if (!featured && !rng.Chance(55 + int(plan.difficulty * 30))) continue;  // mixed, not everything at once
        plan.amount[f] = featured ? rng.Range(a.featuredLo, a.featuredHi + 1) : rng.Range(a.laterLo, a.laterHi + 1);
        // Boards grow; so do the specials on them, a little.
        if (plan.rows >= 13 && !featured) plan.amount[f] += rng.Range(0, 2);
    }
    // A few kinds at a time besides the chapter's new one, so each board asks one thing of the
    // player rather than everything at once.
    std::vector<int> others;
    for (int f = 0; f < int(Feature::Count); ++f)
        if (plan.amount[f] > 0 && Feature(f) != NewFeature(level)) others.push_back(f);
    rng.Shuffle(others);
    for (size_t i = Rules::MAX_OTHER_KINDS; i < others.size(); ++i) plan.amount[others[i]] = 0;
    return plan;
}

}  // namespace levelgen
