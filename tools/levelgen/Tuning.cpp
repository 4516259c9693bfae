/*
 * Finds a level's entry by linear scan and hashes board text with wrapping 32-bit arithmetic.
 */
#include "tools/levelgen/Tuning.h"

namespace levelgen {

namespace {
// The closing zero entry keeps the array non-empty even if the include adds nothing.
constexpr Tuned kTuned[] = {
#include "tools/levelgen/Tuning.inc"
    {0, 0, {0, 0, 0}, 0, 0},
};
}  // namespace

const Tuned* TunedLevel(int level) {
    for (const Tuned& t : kTuned)
        if (t.level == level) return &t;
    return nullptr;
}

std::uint32_t BoardFingerprint(const std::string& rowsText) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : rowsText) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace levelgen
