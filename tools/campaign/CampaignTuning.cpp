#include "tools/campaign/CampaignTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Resources.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"
#include "tools/levelgen/BoardRules.h"
#include "tools/levelgen/Tuning.h"

namespace campaign {

namespace {

// The rows of a level file, one per line, as the generator fingerprints them.
std::uint32_t FileFingerprint(const std::string& levelsDir, int level) {
    std::string text;
    if (!levelsDir.empty()) {
        std::ifstream in(levelsDir + "/Level" + std::to_string(level) + ".xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } else if (auto t = engine::Resources::LoadText(MapData::ResourceName(level))) {
        text = *t;
    }
    std::string rows;
    static const std::regex row("<Row([0-9]+)>([^<]*)</Row[0-9]+>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        rows += (*it)[2].str() + "\n";
    return levelgen::BoardFingerprint(rows);
}

int RoundTo(double v, int step) {
    return int(std::lround(v / step)) * step;
}

double Quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * double(v.size() - 1);
    size_t lo = size_t(at), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

std::map<int, std::vector<const Game*>> ByLevel(const std::vector<Game>& games, autoplay::Strength s) {
    std::map<int, std::vector<const Game*>> out;
    for (const Game& g : games)
        if (g.strength == s) out[g.level].push_back(&g);
    return out;
}

}  // namespace

Tuning ReadTuning(const std::string& path) {
    Tuning t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        TuningEntry e;
        unsigned board = 0;
        if (std::sscanf(line.c_str(), " {%d, %d, {%d, %d, %d}, 0x%x, %d},", &e.level, &e.moves, &e.stars[0],
                        &e.stars[1], &e.stars[2], &board, &e.variant) >= 6) {
            e.board = board;
            t[e.level] = e;
        }
    }
    return t;
}

bool WriteTuning(const std::string& path, const Tuning& tuning) {
    std::ostringstream s;
    s << "// Written by tools/campaign (--tune-budgets, --tune-stars);\n"
         "// {level, moves, {star1, star2, star3}, board fingerprint, board variant}.\n";
    for (const auto& [level, e] : tuning) {
        char line[128];
        std::snprintf(line, sizeof line, "{%d, %d, {%d, %d, %d}, 0x%08x, %d},\n", e.level, e.moves, e.stars[0],
                      e.stars[1], e.stars[2], e.board, e.variant);
        s << line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << s.str();
    out.close();
    return bool(out);
}

double CasualTarget(int level) {
    double t = 0.95 - 0.60 * double(level - 1) / 119.0;
    if ((level - 1) % 10 == 0 && level > 1) t = std::min(0.97, t + 0.10);
    return t;
}

std::pair<double, double> CasualBand(int level) {
    const double t = CasualTarget(level);
    if (level <= 10) return {0.90, 1.0};
    const int step = (level - 1) % 10;
    // A chapter's first level and its neighbours are kept apart by more than the seeds' noise.
    if (step == 0) return {t - 0.03, 1.0};
    if (step == 1 || step == 9) return {t - 0.15, t};
    return {t - 0.15, t + 0.15};
}

void TuneBudgets(const std::vector<Game>& probe, const std::string& levelsDir, bool reroll, Tuning& tuning,
                 std::vector<std::string>& notes) {
    auto strong = ByLevel(probe, autoplay::Strength::Strong);
    auto casual = ByLevel(probe, autoplay::Strength::Casual);
    for (const auto& [level, games] : strong) {
        int need = 0, wins = 0;
        for (const Game* g : games)
            if (g->outcome.result == GameOutcome::Result::Won) {
                ++wins;
                need = std::max(need, g->outcome.spent);
            }
        if (wins < int(games.size()))
            notes.push_back("level " + std::to_string(level) + ": the strong bot won " + std::to_string(wins) + " of " +
                            std::to_string(games.size()) + " even without a shot limit");
        // A shot to spare for seeds the probe did not try. More (a tenth) covered fresh seeds
        // better but let the casual bot win most seeds of boards where luck counts, which broke the
        // falling curve.
        int budget = need + 1;
        bool unfair = wins < int(games.size());

        std::vector<int> spent;
        int played = 0;
        for (const Game* g : casual[level]) {
            ++played;
            if (g->outcome.result == GameOutcome::Result::Won) spent.push_back(g->outcome.spent);
        }
        std::sort(spent.begin(), spent.end());
        const int wanted = int(std::ceil(CasualTarget(level) * played - 1e-9));
        if (played > 0) {
            if (int(spent.size()) >= wanted && wanted > 0)
                budget = std::max(budget, spent[size_t(wanted - 1)]);
            else if (wanted > 0)
                notes.push_back("level " + std::to_string(level) + ": the casual bot won " +
                                std::to_string(spent.size()) + " of " + std::to_string(played) +
                                " even without a shot limit");
        }
        budget = std::max(budget, 6);
        // A board that takes more shots than a short game has is too big for its place; the next
        // board of the plan is tried rather than a longer budget.
        const bool tooLong = budget > levelgen::Rules::MAX_BUDGET;
        unfair = unfair || tooLong;
        // The casual share this budget gives; out of its band (the strong bot needing far more
        // shots than a person, or a person winning too seldom even without a limit) the board is
        // no good for this place in the game.
        double rate = 0;
        if (played > 0) {
            rate = double(std::upper_bound(spent.begin(), spent.end(), budget) - spent.begin()) / played;
            auto [lo, hi] = CasualBand(level);
            unfair = unfair || rate < lo - 1e-9 || rate > hi + 1e-9;
        }
        TuningEntry& e = tuning[level];
        e.level = level;
        if (reroll && unfair && e.variant < MAX_VARIANT) {
            e.variant += 1;
            e.moves = 0;
            e.board = 0;
            char line[160];
            std::snprintf(line, sizeof line, "level %d: casual share %.0f %% with %d shots; board variant %d next",
                          level, rate * 100, budget, e.variant);
            notes.push_back(line);
            continue;
        }
        if (tooLong) {
            notes.push_back("level " + std::to_string(level) + ": needs " + std::to_string(budget) +
                            " shots; held to " + std::to_string(levelgen::Rules::MAX_BUDGET));
            budget = levelgen::Rules::MAX_BUDGET;
        }
        e.moves = budget;
        e.board = FileFingerprint(levelsDir, level);
    }
    EvenOutBudgets(tuning);
}

void EvenOutBudgets(Tuning& tuning) {
    // Raising the smaller of two neighbours never breaks a pair already even, so a few passes
    // settle every chapter.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& [level, e] : tuning) {
            if ((level - 1) % 10 < 2) continue;  // a chapter's opener may stand apart
            auto before = tuning.find(level - 1);
            if (before == tuning.end() || before->second.moves <= 0 || e.moves <= 0) continue;
            TuningEntry& a = before->second;
            TuningEntry& low = a.moves < e.moves ? a : e;
            const int high = std::max(a.moves, e.moves);
            const int least = int(std::ceil(high / levelgen::Rules::MAX_BUDGET_STEP - 1e-9));
            if (low.moves < least) {
                low.moves = least;
                changed = true;
            }
        }
    }
}

void RejectFailing(const std::vector<CurveFault>& faults, Tuning& tuning, std::vector<std::string>& notes) {
    std::map<int, std::vector<const CurveFault*>> byLevel;
    for (const CurveFault& f : faults) byLevel[f.level].push_back(&f);
    for (const auto& [level, list] : byLevel) {
        TuningEntry& e = tuning[level];
        e.level = level;
        const bool strongOnly = std::all_of(
            list.begin(), list.end(), [](const CurveFault* f) { return f->kind == CurveFault::Kind::StrongShare; });
        char line[200];
        if (strongOnly && e.moves > 0 && e.moves < levelgen::Rules::MAX_BUDGET) {
            e.moves += 1;
            std::snprintf(line, sizeof line, "level %d: the strong bot loses on held-out seeds; budget %d", level,
                          e.moves);
        } else if (e.variant < MAX_VARIANT) {
            e.variant += 1;
            e.moves = 0;
            e.board = 0;
            std::snprintf(line, sizeof line, "level %d: %s on held-out seeds; board variant %d next", level,
                          list.front()->rule.c_str(), e.variant);
        } else {
            std::snprintf(line, sizeof line, "level %d: %s on held-out seeds; no board left, kept", level,
                          list.front()->rule.c_str());
        }
        notes.push_back(line);
    }
    EvenOutBudgets(tuning);
}

void TuneStars(const std::vector<Game>& games, const std::string& levelsDir, Tuning& tuning) {
    auto strong = ByLevel(games, autoplay::Strength::Strong);
    auto casual = ByLevel(games, autoplay::Strength::Casual);
    for (const auto& [level, list] : strong) {
        std::vector<int> strongScores, casualScores, all;
        for (const Game* g : list)
            if (g->outcome.result == GameOutcome::Result::Won) strongScores.push_back(g->outcome.score);
        for (const Game* g : casual[level])
            if (g->outcome.result == GameOutcome::Result::Won) casualScores.push_back(g->outcome.score);
        all = strongScores;
        all.insert(all.end(), casualScores.begin(), casualScores.end());
        if (all.empty()) continue;
        const int lowest = *std::min_element(all.begin(), all.end());
        int two = RoundTo(Quantile(casualScores.empty() ? strongScores : casualScores, 0.5), 50);
        int three = RoundTo(Quantile(strongScores.empty() ? casualScores : strongScores, 0.75), 50);
        int one = std::max(50, int(std::floor(lowest * 0.9 / 50.0)) * 50);
        two = std::max(two, one + 100);
        three = std::max(three, two + 100);
        TuningEntry& e = tuning[level];
        e.level = level;
        e.stars[0] = one;
        e.stars[1] = two;
        e.stars[2] = three;
        if (e.board == 0) e.board = FileFingerprint(levelsDir, level);
    }
}

}  // namespace campaign
