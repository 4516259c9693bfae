// LevelGenerator: turns a LevelPlan into a fair board, a shot budget and three star targets, and
// writes the level file.
#pragma once
#include <array>
#include <string>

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
};

// The rows of a board as the level file writes them, one per line (what Tuning fingerprints).
std::string RowsText(const HexBoard& board);

Level GenerateLevel(int level, unsigned long long seed);
std::string LevelXml(const Level& level, unsigned long long seed);
// One line for the generator's summary table.
std::string SummaryLine(const Level& level);

}  // namespace levelgen
