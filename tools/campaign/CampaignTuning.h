// CampaignTuning: the generator's measured values (tools/levelgen/Tuning.inc): each level's board
// variant, budget and star targets. Boards and budgets come from the curve's fit (CurveFit.h); star
// targets from a campaign on the tuned levels, from the scores the bots reach.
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

// The fingerprint of level `level`'s board rows in `levelsDir` (empty: the built-in levels), as
// levelgen fingerprints the boards it tunes.
std::uint32_t FileFingerprint(const std::string& levelsDir, int level);

// Reads Tuning.inc; a missing file is an empty table.
Tuning ReadTuning(const std::string& path);
bool WriteTuning(const std::string& path, const Tuning& tuning);

// Sets each level's star targets: two near the casual bot's median winning score, three near the
// strong bot's upper quartile, one below every win.
void TuneStars(const std::vector<Game>& games, const std::string& levelsDir, Tuning& tuning);

}  // namespace campaign
