// Tuning: shot budgets and star targets measured by the autoplay campaign (tools/campaign --tune-*),
// one entry per level, kept in Tuning.inc. An entry holds for the board it was measured on: its
// fingerprint must match the board the generator makes, else the level falls back to the formula.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace levelgen {

struct Tuned {
    int level = 0;
    int moves = 0;               // 0: the formula's budget
    std::array<int, 3> stars{};  // all 0: the formula's targets
    std::uint32_t board = 0;     // BoardFingerprint of the board measured
    int variant = 0;             // the board chosen: 0 the first the plan gives, more when the bots
                                 // showed an earlier one unfair
};

// The entry of a level, or null.
const Tuned* TunedLevel(int level);

// FNV-1a over the rows of a level file, one row text per line: the board, without budget or stars.
std::uint32_t BoardFingerprint(const std::string& rowsText);

}  // namespace levelgen
