#include "game/autoplay/AimLine.h"

#include <cmath>

namespace autoplay {

namespace {

constexpr float kDotSpacing = 0.2f;  // the arrow's dots stand this far apart along its axis
// A shot meets the board up to one flight step before the dot that meets it, and the last dot of a
// line stands up to a spacing short of where it ended.
constexpr float kReachSlack = 0.3f;

// The board's hit test for a dot (MeetAnyBubble without popping): any bubble in reach, see-through
// ones too.
bool DotMeets(const BoardSnapshot& s, engine::Vector3 p) {
    const float c = s.collideRadius;
    if (p.y < s.LowestY() - ShotPath::ReachBelow(c, s.reduceY)) return false;
    const engine::Vector3 local(p.x - s.boardPos.x, p.y - s.boardPos.y, 0);
    const int near = static_cast<int>(std::nearbyint(local.y / (s.radius + s.reduceY)));
    for (int row = near + 1; row >= near - 1; --row)
        for (int i : s.RowMembers(row)) {
            const SnapBubble& b = s.bubbles[size_t(i)];
            if (ShotPath::InReach(std::fabs(b.local.x - local.x), std::fabs(b.local.y - local.y), c, s.reduceY))
                return true;
        }
    return false;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

AimLine LayOutAimLine(const BoardSnapshot& s, float angle) {
    AimLine line;
    line.origin = line.stop = s.lineOrigin;
    const float rad = angle * engine::kDeg2Rad;
    const engine::Vector3 dir(std::cos(rad), std::sin(rad), 0);
    const float h = s.walls.radius * 0.5f;
    const float left = s.walls.left + h, right = s.walls.right - h;
    for (int i = 0; i < s.lineDots; ++i) {
        const engine::Vector3 p = s.lineOrigin + dir * (kDotSpacing * float(i) + kDotSpacing);
        line.stop = p;
        if (p.y > s.viewTop || DotMeets(s, p)) return line;
        if (p.x < left || p.x > right) {
            line.bounce = true;
            line.wall = p.x < left ? ShotPath::LEFT : ShotPath::RIGHT;
            line.bounceAt = {line.wall == ShotPath::LEFT ? left : right, p.y, 0};
            break;
        }
    }
    if (!line.bounce) return line;
    // The mirror image of the aim, from the wall; dot 0 sits on the wall and is always drawn, then
    // every even dot up to the fifth (all of them with the long line) until one meets a bubble.
    const engine::Vector3 back(-dir.x, dir.y, 0);
    for (int i = 1; i < s.lineExtendDots; ++i) {
        const engine::Vector3 p = line.bounceAt + back * (kDotSpacing * float(i));
        if (p.y > s.viewTop || DotMeets(s, p)) break;
        if (p.x < left || p.x > right) break;
        if (i % 2 == 1) continue;
        if (!s.lineLong && i > 4) break;
        line.shownAfterBounce = kDotSpacing * float(i);
    }
    return line;
}

bool LineShowsLanding(const BoardSnapshot& s, const AimLine& line, const TraceResult& shot) {
    if (!shot.landed || shot.arrival.y > s.viewTop) return false;
    if (shot.bounces == 0) return Distance(line.origin, shot.arrival) <= Distance(line.origin, line.stop) + kReachSlack;
    if (shot.bounces > 1 || !line.bounce || shot.firstWall != line.wall) return false;
    return Distance(shot.firstBounce, shot.arrival) <= line.shownAfterBounce + kReachSlack;
}

}  // namespace autoplay
