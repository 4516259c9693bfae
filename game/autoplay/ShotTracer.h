// ShotTracer: flies a shot over a board snapshot frame by frame, as the launcher's flight step and
// the board's arrival test would, and snaps it into its cell as the board's landing does.
#pragma once
#include <vector>

#include "engine/Math.h"
#include "game/autoplay/BoardSnapshot.h"

namespace autoplay {

struct TraceResult {
    bool landed = false;  // false: the shot left below the field or never arrived
    int column = 0, row = 0;
    std::vector<int> passed;                  // see-through bubbles (snapshot indices) the shot popped on its way
    int frames = 0;                           // frames from the release to the landing
    int bounces = 0;                          // off the side walls, before the landing
    int firstWall = 0;                        // ShotPath::LEFT or RIGHT: the wall of the first bounce (0: none)
    engine::Vector3 firstBounce, lastBounce;  // where the shot turned at its first and last bounce
    engine::Vector3 arrival;                  // where the shot was when it met the board
};

// The launch velocity of a throw towards the world point `touch` from the snapshot's launcher.
engine::Vector2 VelocityTowards(const BoardSnapshot& s, engine::Vector3 touch);

TraceResult Trace(const BoardSnapshot& s, engine::Vector2 velocity);

}  // namespace autoplay
