// AimLine: the dotted aiming line as the arrow lays it out over a board snapshot (ArrowController:
// the main line up to the first bubble or wall, then the mirrored line from the wall with the dots
// it shows), and whether it shows a person where a shot lands. A person trusts what the dots show
// and nothing past them: a landing beyond the drawn dots, or after a second bounce, is a guess.
#pragma once
#include "engine/Math.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/autoplay/ShotTracer.h"

namespace autoplay {

struct AimLine {
    engine::Vector3 origin;
    engine::Vector3 stop;        // where the main line ended: a bubble, a wall or the top of the view
    bool bounce = false;         // the main line reached a side wall and a mirrored line is drawn
    int wall = 0;                // ShotPath::LEFT or RIGHT when it bounced
    engine::Vector3 bounceAt;    // where the mirrored line starts
    float shownAfterBounce = 0;  // distance from bounceAt to the last dot drawn on the mirrored line
};

// The line the arrow draws for an aim of `angle` degrees (0 to the right, 90 straight up) from the
// snapshot's line origin. Dots above the snapshot's view top are not seen, so the line ends there.
AimLine LayOutAimLine(const BoardSnapshot& s, float angle);

// Whether the drawn line reaches where the traced shot meets the board: a straight shot within the
// main line, a shot that bounces once off the line's wall within the mirrored dots drawn, and in
// either case below the top of the view.
bool LineShowsLanding(const BoardSnapshot& s, const AimLine& line, const TraceResult& shot);

}  // namespace autoplay
