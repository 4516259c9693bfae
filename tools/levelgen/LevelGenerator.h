// LevelGenerator: turns a LevelPlan into a fair board, a shot budget and three star targets, and
// writes the level file.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelgen/HexBoard.h"
#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

struct Level {
    LevelPlan plan;
    HexBoard board{1};
    int moves = 0;
    std::array<int, 3> stars{};
    double digCost = 0;
    std::string shape, pattern;
    int attempts = 0;
    bool tuned = false;  // budget and targets come from the campaign (Tuning.inc)
    int variant = 0;     // which board of the plan (Tuning.inc), 0 the first
};

// The rows of a board as the level file writes them, one per line (what Tuning fingerprints).
std::string RowsText(const HexBoard& board);

// The level as the game gets it: its board (the tuned variant, or `board` when given), budget and
// star targets (those measured apply only to the board they were measured on).
Level GenerateLevel(int level, unsigned long long seed, std::optional<int> board = {});
// One variant of a level's board (0: the first), without budget or targets; `dragonKinds` fixes
// the kinds of its dragons in order (empty: drawn as usual).
Level GenerateBoard(int level, unsigned long long seed, int variant, const std::vector<int>& dragonKinds);
std::string LevelXml(const Level& level, unsigned long long seed);
// One line for the generator's summary table.
std::string SummaryLine(const Level& level);

}  // namespace levelgen
