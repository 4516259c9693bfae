// LevelPlan: what a level number asks of its board (size, colours, dragons, which special kinds and
// how many). The 120 levels come in twelve chapters of ten; each chapter from the second on brings
// in one new kind on its first level and keeps the earlier ones in the mix.
#pragma once
#include <string>

namespace levelgen {

enum class Feature {
    Frozen,           // special digit 1
    Thunder,          // special digit 3
    Spreading,        // kinds 7..12
    Transparent,      // kind 19
    Coin,             // kind 20
    Locker,           // kind 13
    FrozenTwice,      // special digit 2
    Monster,          // kind 16, costs a shot
    MonsterSwallow,   // kind 15, swallows a shot
    BlackHole,        // kind 18
    LockerBombproof,  // kind 14
    FrozenThunder,    // special digit 4
    Count
};

const char* FeatureName(Feature f);
// First level on which a kind appears.
int FeatureIntroLevel(Feature f);
// The kind a level's chapter brought in most lately, Feature::Count in the first chapter.
Feature NewFeature(int level);

struct LevelPlan {
    int level = 1;
    int chapter = 0;        // 0..11
    int stepInChapter = 0;  // 0..9; 0 is the gentle level that shows the chapter's new kind
    int rows = 5;
    int colours = 3;
    int dragons = 1;
    int minDigCost = 2;                    // bubbles to clear before a dragon can be hit, at the least
    int minShots = 2;                      // shots, at the least, to reach a dragon or to cut it loose
    int amount[int(Feature::Count)] = {};  // how many of each special kind (per board)
    double difficulty = 0;                 // 0..1, drives budget slack and targets

    bool Uses(Feature f) const { return amount[int(f)] > 0; }
};

LevelPlan MakePlan(int level, unsigned long long seed);

}  // namespace levelgen
