// CampaignTuning: turns campaign figures into the generator's measured budgets and star targets
// (tools/levelgen/Tuning.inc). Budgets come from a probe campaign on levels with a budget too large
// to matter, where each won game tells how many shots it needed; star targets from a campaign on
// the tuned levels, from the scores the bots reach.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/campaign/Campaign.h"
#include "tools/campaign/CurveCheck.h"

namespace campaign {

struct TuningEntry {
    int level = 0, moves = 0;
    int stars[3] = {0, 0, 0};
    std::uint32_t board = 0;
    int variant = 0;
};
using Tuning = std::map<int, TuningEntry>;

// Reads Tuning.inc; a missing file is an empty table.
Tuning ReadTuning(const std::string& path);
bool WriteTuning(const std::string& path, const Tuning& tuning);

// The share of seeds the casual bot should win on a level: high at the start, falling evenly to
// about a third at the end, and higher on the first level of each chapter, which brings a new kind.
double CasualTarget(int level);
// The casual shares a level's budget may give (its target within a margin; levels 1-10 at 90 % or
// more; a chapter's first level above its neighbours).
std::pair<double, double> CasualBand(int level);
// Board variants tried for a level before its last one is kept as it is.
constexpr int MAX_VARIANT = 16;

// Sets each level's budget: enough for the strong bot to win every seed with a shot to spare, and
// for the casual bot to win its target share. Lines about levels that miss a goal go to `notes`.
// With `reroll`, a level that a bot cannot win often enough even without a shot limit gets the
// generator's next board variant instead (and needs another probe); so does one that needs more
// shots than the longest budget allows, which it is held to otherwise. Neighbours' budgets are
// evened out at the end (EvenOutBudgets).
void TuneBudgets(const std::vector<Game>& probe, const std::string& levelsDir, bool reroll, Tuning& tuning,
                 std::vector<std::string>& notes);
// Raises the smaller budget of two neighbours inside a chapter (its opener aside) until neither is
// more than the rules' step above the other.
void EvenOutBudgets(Tuning& tuning);
// Turns the curve's faults on held-out seeds into the tuner's next try: a level whose only fault
// is the strong bot losing a game now and then gets a shot more (while the budget allows it); any
// other fault, the generator's next board, to be probed again. Notes name each level changed
// ("board variant N next" for a new board); budgets are evened out again at the end.
void RejectFailing(const std::vector<CurveFault>& faults, Tuning& tuning, std::vector<std::string>& notes);
// Sets each level's star targets: two near the casual bot's median winning score, three near the
// strong bot's upper quartile, one below every win.
void TuneStars(const std::vector<Game>& games, const std::string& levelsDir, Tuning& tuning);

}  // namespace campaign
