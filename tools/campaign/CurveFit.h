// CurveFit: picks each level's board and shot budget from probes of several boards per level, so
// that the difficulty curve's rules hold for the whole game at once. A probe plays a board with a
// budget too large to matter; each won game tells how many shots it needed, so the share of games
// won with any budget can be read off it. The budgets are chosen on the tuning seeds; a choice is
// accepted only when the curve's rules hold on held-out seeds as well, which the choice of budgets
// never looks at otherwise.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/campaign/CampaignTuning.h"
#include "tools/campaign/CurveCheck.h"
#include "tools/levelgen/BoardRules.h"

namespace campaign {

// One bot's games on one board and one set of seeds.
struct SeedSet {
    std::vector<int> spent;  // the shots each won game needed, sorted
    int games = 0;
    int WinsWithin(int budget) const;
};

// A board of a level as the probes played it.
struct ProbedBoard {
    int level = 0, variant = 0;
    std::uint32_t board = 0;   // the fingerprint Tuning.inc keeps
    SeedSet tune[2], held[2];  // by autoplay::Strength
    // Games on the held-out seeds played with a real budget (the key): {wins, games} by strength.
    // They replace the probe's reading for that budget, which can differ a little: with the last
    // shot loaded there is no waiting bubble to swap with.
    std::map<int, std::array<std::pair<int, int>, 2>> measured;
};

struct FitRules {
    CurveRules curve;
    // How far inside the curve's rules a choice must stay on each seed set: the tuning seeds (the
    // larger set, for levels that hold on seeds nobody played) and the held-out seeds as the probe
    // reads them. Games played with the real budget are judged by the rules as they are.
    double tuneMargin = 0.0, heldMargin = 0.02;
    int leastBudget = 6, mostBudget = levelgen::Rules::MAX_BUDGET;
    // Most a budget may be over its neighbour's inside a chapter, its opener aside.
    double budgetStep = levelgen::Rules::MAX_BUDGET_STEP;
};

// The casual share the fit aims at on a level: all but certain in chapter 1, then falling by even
// steps to under half in the last chapter, a chapter's first level above the rest of it.
double FitTarget(int level);

struct FitChoice {
    int level = 0;
    const ProbedBoard* board = nullptr;
    int budget = 0;
    double tuneCasual = 0, heldCasual = 0, tuneStrong = 0, heldStrong = 0;
};

struct FitResult {
    std::vector<FitChoice> levels;  // in level order, empty when no choice holds
    // When nothing holds: the first level no choice reaches, and why.
    int stuckAt = 0;
    std::string why;
};

// The choice of board and budget for every level in `boards` (levels first..last, each with one
// or more boards) that keeps the rules and lies closest to FitTarget.
FitResult FitCurve(const std::vector<ProbedBoard>& boards, const FitRules& rules = {});

// Reads a probe folder: DIR/V/levels/LevelN.xml and DIR/V/games/campaign.csv for each board
// variant V. Seeds below `firstHeldSeed` are tuning seeds, the rest held out. Lines about
// unreadable parts go to `notes`.
std::vector<ProbedBoard> ReadProbes(const std::string& dir, std::uint32_t firstHeldSeed,
                                    std::vector<std::string>& notes);
// Adds the games of a campaign played with real budgets (DIR/levels and DIR/games/campaign.csv) to
// the boards they were played on.
void AddMeasured(const std::string& dir, std::vector<ProbedBoard>& boards, std::vector<std::string>& notes);

// Writes the choices into the tuning table: variant, budget and board; star targets of a board
// that changed are cleared, for the star tuning to set.
void ApplyFit(const FitResult& fit, Tuning& tuning);

}  // namespace campaign
