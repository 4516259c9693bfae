// GameGlobals: the list of resets of the process-wide state, filled as the program starts.
#include "game/core/GameGlobals.h"

#include <vector>

namespace {
// A function's own static: resets are added during static initialisation, in no fixed order.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void AddGlobalReset(void (*reset)()) {
    for (auto* r : Resets())
        if (r == reset) return;
    Resets().push_back(reset);
}

void ResetGameGlobals() {
    for (auto* reset : Resets()) reset();
}
