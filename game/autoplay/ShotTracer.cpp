#include "game/autoplay/ShotTracer.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

constexpr int kFrameLimit = 4000;

bool Passed(const std::vector<int>& passed, int i) {
    return std::find(passed.begin(), passed.end(), i) != passed.end();
}

// The board's lowest bubble in world y (UpdateBoardedBubbles), leaving out popped ones.
float Lowest(const BoardSnapshot& s, const std::vector<int>& passed) {
    float lowest = s.boardPos.y;
    for (size_t i = 0; i < s.bubbles.size(); ++i) {
        float y = s.bubbles[i].local.y + s.boardPos.y;
        if (y < lowest && !Passed(passed, int(i))) lowest = y;
    }
    return lowest;
}

// The contact test (MeetAnyBubble with see-through bubbles popped): any solid bubble within reach
// stops the shot, and every see-through bubble within reach is popped on the way.
bool Meet(const BoardSnapshot& s, engine::Vector3 p, float lowest, std::vector<int>& passed, bool& popped) {
    const float c = s.collideRadius;
    if (p.y < lowest - ShotPath::ReachBelow(c, s.reduceY)) return false;
    const engine::Vector3 local(p.x - s.boardPos.x, p.y - s.boardPos.y, 0);
    const int near = static_cast<int>(std::nearbyint(local.y / (s.radius + s.reduceY)));
    bool met = false;
    for (int row = near + 1; row >= near - 1; --row) {
        for (int i : s.RowMembers(row)) {
            const SnapBubble& b = s.bubbles[size_t(i)];
            if (!ShotPath::InReach(std::fabs(b.local.x - local.x), std::fabs(b.local.y - local.y), c, s.reduceY))
                continue;
            if (Passed(passed, i)) continue;
            if (!BubbleKind::IsSeeThrough(b.id)) {
                met = true;
                continue;
            }
            passed.push_back(i);
            popped = true;
        }
    }
    return met;
}

}  // namespace

engine::Vector2 VelocityTowards(const BoardSnapshot& s, engine::Vector3 touch) {
    return ShotPath::LaunchVelocity(s.launch, touch, s.speedDiv);
}

TraceResult Trace(const BoardSnapshot& s, engine::Vector2 velocity) {
    TraceResult r;
    engine::Vector3 p = s.launch;
    engine::Vector2 v = velocity;
    float lowest = s.LowestY();
    // Frame 0 is the frame of the release: the board already tests the shot where it starts.
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        if (frame > 0) {
            p = p + engine::Vector3(v.x, v.y, 0);
            int code = ShotPath::TestWalls(p, s.walls);
            if (code == ShotPath::BELOW) return r;
            if (ShotPath::Bounce(code, p, v, s.walls)) {
                if (r.bounces++ == 0) {
                    r.firstWall = code;
                    r.firstBounce = p;
                }
                r.lastBounce = p;
            }
        }
        if (p.y < lowest - s.radius) continue;
        bool popped = false;
        bool arrived = p.y > s.boardPos.y || Meet(s, p, lowest, r.passed, popped);
        if (popped) lowest = Lowest(s, r.passed);
        if (!arrived) continue;

        r.arrival = p;
        // The landing: snap to the nearest cell and step back along the path while it is taken.
        engine::Vector3 step(v.x / 10.0f, v.y / 10.0f, 0);
        engine::Vector3 local = p - s.boardPos;
        int f = 0, d = 0;
        ShotPath::LocalToCell(local, s.radius, s.reduceY, s.startLeft, f, d);
        // Bubbles popped on the way have left the board and hold nothing.
        auto taken = [&](int x, int y) {
            if (s.HolderAt(x, y) < 0) return false;
            for (int i : s.RowMembers(y)) {
                const SnapBubble& b = s.bubbles[size_t(i)];
                if (b.column == x && ShotPath::HoldsCell(b.id) && !Passed(r.passed, i)) return true;
            }
            return false;
        };
        for (int guard = 0; taken(f, d) && guard < ShotPath::STEP_BACK_LIMIT; ++guard) {
            engine::Vector3 world = local + s.boardPos;
            ShotPath::StepBack(world, step, s.walls);
            local = world - s.boardPos;
            ShotPath::LocalToCell(local, s.radius, s.reduceY, s.startLeft, f, d);
        }
        // A see-through bubble left in that cell pops as the shot settles there.
        for (int i : s.RowMembers(d))
            if (s.bubbles[size_t(i)].column == f && BubbleKind::IsSeeThrough(s.bubbles[size_t(i)].id) &&
                !Passed(r.passed, i))
                r.passed.push_back(i);
        r.landed = true;
        r.column = f;
        r.row = d;
        r.frames = frame;
        return r;
    }
    return r;
}

}  // namespace autoplay
