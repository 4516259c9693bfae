// ShotPath: the arithmetic of a shot from its throw to its cell: the launch velocity, the wall test
// and bounce of each flight step, the reach of the contact test, snapping to a grid cell and the
// step back to a free cell. The launcher, the flight, the board's landing and the autoplay bot's
// predictions all call these, so a prediction is the game's own flight to the last bit.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "game/core/BubbleKinds.h"

namespace ShotPath {

// Motion test codes of a flight step (GameplayController::onBubbleMove).
enum WallCode { INSIDE = 0, LEFT = 1, RIGHT = 2, ABOVE = 3, BELOW = 4 };

struct Walls {
    float left, right, top, bottom;
    float radius;  // Bubble::BUBBLE_RADIUS; shots turn half of it inside a wall
};

// The velocity of a shot thrown from `from` towards `touch`, in world units per frame.
inline engine::Vector2 LaunchVelocity(engine::Vector3 from, engine::Vector3 touch, int speedDiv) {
    float theta = std::atan2(touch.y - from.y, touch.x - from.x) * engine::kRad2Deg;
    float a = (90.0f - theta) * engine::kPi / 180.0f;  // in this order: kDeg2Rad rounds differently
    float div = float(speedDiv);
    return {std::sin(a) / div, std::cos(a) / div};
}

// The walls of the running game's field (IBubbleBoard::Field) with the bubbles' radius.
Walls FieldWalls();

inline int TestWalls(engine::Vector3 p, const Walls& w) {
    float h = w.radius * 0.5f;
    if (p.x < w.left + h) return LEFT;
    if (p.x > w.right - h) return RIGHT;
    if (p.y > w.top - h) return ABOVE;
    if (p.y < w.bottom + h) return BELOW;
    return INSIDE;
}

// Mirrors the horizontal speed at a wall and puts the shot back on the line half a radius inside.
inline bool Bounce(int code, engine::Vector3& p, engine::Vector2& velocity, const Walls& w) {
    if (code == LEFT) {
        velocity.x = -velocity.x;
        p.x = w.left + w.radius * 0.5f;
        return true;
    }
    if (code == RIGHT) {
        velocity.x = -velocity.x;
        p.x = w.right - w.radius * 0.5f;
        return true;
    }
    return false;
}

// Whether a bubble of this kind keeps a landing shot out of its cell (see-through ones do not:
// shots fly through them, popping them on the way).
inline bool HoldsCell(int id) {
    return !BubbleKind::IsSeeThrough(id);
}

// Whether a bubble |dx|, |dy| away from a point is touched by it (the contact test).
inline bool InReach(float dx, float dy, float collideRadius, float reduceY) {
    return dy < collideRadius + reduceY && dx < collideRadius;
}
// Below this height under the lowest bubble no contact is possible.
inline float ReachBelow(float collideRadius, float reduceY) {
    return collideRadius + reduceY;
}

inline bool IsShiftedRow(int y, bool startLeft) {
    bool even = (y & 1) == 0;  // two's complement: -1 is odd, -2 even
    bool unshifted = (even && startLeft) || (!even && !startLeft);
    return !unshifted;
}

inline engine::Vector3 GridToLocal(int x, int y, float radius, float reduceY, bool startLeft) {
    return {radius * float(x) + (IsShiftedRow(y, startLeft) ? radius / 2.0f : 0.0f), (radius + reduceY) * float(y),
            -0.5f};
}

// The six neighbour cells of a cell, in the order the board links them.
inline void NeighbourCells(int c, int y, bool startLeft, int out[6][2]) {
    int s = IsShiftedRow(y, startLeft) ? 0 : 1;
    const int cells[6][2] = {{c - 1, y}, {c - s, y + 1}, {c + 1 - s, y + 1},
                             {c + 1, y}, {c - s, y - 1}, {c + 1 - s, y - 1}};
    for (int i = 0; i < 6; ++i) {
        out[i][0] = cells[i][0];
        out[i][1] = cells[i][1];
    }
}

// The cell nearest to a point in the board's own space (column kept within 1..9, row at most 0).
inline void LocalToCell(engine::Vector3 local, float radius, float reduceY, bool startLeft, int& column, int& row) {
    // nearbyint rounds halves to the even neighbour, as the grid snapping expects.
    int d = static_cast<int>(std::nearbyint(local.y / (radius + reduceY)));
    float shift = IsShiftedRow(d, startLeft) ? radius / 2.0f : 0.0f;
    int f = static_cast<int>(std::nearbyint((local.x - shift) / radius));
    column = std::clamp(f, 1, 9);
    row = std::min(d, 0);
}

// The step back of a landed shot whose cell is taken: a tenth of its velocity, clamped to the wall
// margins with the horizontal part reversed there. `p` is the shot's world position.
inline void StepBack(engine::Vector3& p, engine::Vector3& step, const Walls& w) {
    p = p - step;
    const float leftEdge = w.left + w.radius / 2.0f;
    const float rightEdge = w.right - w.radius / 2.0f;
    if (p.x <= leftEdge) {
        p.x = leftEdge;
        step.x = -step.x;
    } else if (p.x >= rightEdge) {
        p.x = rightEdge;
        step.x = -step.x;
    }
}

// A shot always moves, so stepping back along its path reaches a free cell; the guard only keeps
// a broken board from hanging the frame.
constexpr int STEP_BACK_LIMIT = 100000;

}  // namespace ShotPath
