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
};

Level GenerateLevel(int level, unsigned long long seed);
std::string LevelXml(const Level& level, unsigned long long seed);
// One line for the generator's summary table.
std::string SummaryLine(const Level& level);

}  // namespace levelgen
