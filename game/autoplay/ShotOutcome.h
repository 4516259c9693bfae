// ShotOutcome: what a landed shot would do to the board, worked out on a copy of its cells the way
// the board's landing checks and resolution pass work (traps, dragons, spreading and thunder, the
// colour group, rainbow and bomb, thawing, the drop of what no longer hangs from row 0), and how
// far the board then still is from an open way to a dragon bubble.
#pragma once
#include "game/autoplay/BoardSnapshot.h"
#include "game/autoplay/ShotTracer.h"

namespace autoplay {

struct Outcome {
    bool landed = false;
    bool rescue = false;     // a dragon bubble is popped or cut loose: the level is won
    bool swallowed = false;  // a monster or the black hole took the shot
    int extraShots = 0;      // shots a monster takes from the budget
    int popped = 0, dropped = 0;
    int sameColourNeighbours = 0;  // of a shot that stays on the board without popping
    int dig = 0;                   // cost of clearing a way to a dragon (see DigCost), after the shot
    int deepestRow = 0;            // after the shot
    int bubblesLeft = 0;
};

// Dig cost of a board, in half bubbles: the cheapest way, from the open space under the board, to a
// cell beside a dragon bubble, paying for each bubble that must go on the way. NO_WAY when no
// dragon is left or none can be reached.
constexpr int NO_WAY = 1000;
int DigCost(const BoardSnapshot& s);

// Resolves `shotId` landing where `trace` says. With `after`, also writes the board as it will
// stand once everything has popped, dropped and the board has glided to its new height.
Outcome Resolve(const BoardSnapshot& s, const TraceResult& trace, int shotId, BoardSnapshot* after = nullptr);

}  // namespace autoplay
