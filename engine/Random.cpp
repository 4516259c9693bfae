#include "engine/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& rng() {
    static std::mt19937 r(20261222u);
    return r;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    rng().seed(seed);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(rng());
}

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // 24 random bits over a closed interval, so both ends can occur.
    uint32_t bits = rng()() >> 8;
    return lo + (hi - lo) * (static_cast<float>(bits) / static_cast<float>((1u << 24) - 1));
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

}  // namespace engine
