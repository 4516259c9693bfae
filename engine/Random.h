// The one random source of the engine, seedable for repeatable runs.
// Integer ranges are half-open (Range(0, 10) gives 0..9); float ranges include both ends.
#pragma once
#include <cstdint>

namespace engine {

struct Random {
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1, both included
};

}  // namespace engine
