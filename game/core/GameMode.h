// The two ways of playing: the numbered levels, or endless stages started from level 1's layout.
#pragma once
#include <cstdint>

enum GameMode : std::int32_t {
    PUZZLE_MODE = 0,
    ENDLESS_MODE = 1,
};
