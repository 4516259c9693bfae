// Random: the generator's own random source (splitmix64). The standard distributions differ between
// library versions, so everything here is plain integer arithmetic and a seed gives the same levels
// on every machine.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace levelgen {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Half-open range [lo, hi), like the game's own integer ranges.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + int(Next() % std::uint64_t(hi - lo));
    }
    // True with probability percent / 100.
    bool Chance(int percent) { return Range(0, 100) < percent; }

    template <typename T>
    void Shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(Range(0, int(i)))]);
    }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        return v[size_t(Range(0, int(v.size())))];
    }

private:
    std::uint64_t state_;
};

}  // namespace levelgen
