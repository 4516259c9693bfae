// Bubble: the recoil wave that runs through the board from a landed shot: each bubble it reaches
// is pushed away from the impact point and springs back, the nearest the farthest and fastest.
#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/Algorithm.h"
#include "engine/Time.h"
#include "game/board/Bubble.h"

using engine::Holds;
using engine::Vector3;

namespace {

// Turns v by degrees about (0, 0, -1), i.e. clockwise seen from the camera.
Vector3 TurnClockwise(Vector3 v, float degrees) {
    float a = -degrees * engine::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

void Bubble::PlayHitAnim(Vector3 newBallPos) {
    auto animTable = std::make_shared<AnimTable>();
    std::deque<Bubble*> work{this};
    std::vector<Bubble*> visited{this};
    while (!work.empty()) {
        Bubble* b = work.front();
        work.pop_front();
        // A copy: a recoil that starts here never changes links, but the walk must not depend on it.
        std::vector<engine::Ref<Bubble>> around = b->linkedBubbles;
        for (auto& ref : around) {
            Bubble* n = ref.get();
            if (!n) continue;
            if (std::find(visited.begin(), visited.end(), n) != visited.end() || Holds(*animTable, n)) continue;
            if (int(animTable->size()) >= HIT_ANIM_LIMIT || animStarted) continue;
            n->PlayHitAnimCorStart(newBallPos, 0.15f, animTable);
            work.push_back(n);
            visited.push_back(n);
        }
    }
}

void Bubble::PlayHitAnimCorStart(Vector3 newBallPos, float force, const std::shared_ptr<AnimTable>& animTable) {
    if (animStarted || markedToKill) return;
    StartRoutine(PlayHitAnimCor(newBallPos, force, animTable));
}

engine::Routine Bubble::PlayHitAnimCor(Vector3 newBallPos, float force, std::shared_ptr<AnimTable> animTable) {
    engine::Ref<Bubble> self(this);
    animStarted = true;
    animTable->push_back(self);
    animTable.reset();
    co_await engine::PhysicsStep();

    engine::Transform* t = transform();
    if (!markedToKill && t->parent()) {
        Vector3 at = t->position();
        Vector3 dir = at - newBallPos;
        force += 1.0f / dir.magnitude();
        engine::Transform* frame = t->parent()->parent();
        dir = TurnClockwise(dir, frame ? frame->eulerZ() : 0.0f).normalized();

        // Out to the target and back, by the game clock, a step per frame.
        Vector3 start = t->localPosition();
        Vector3 target = start + dir * (force / 20.0f);
        float speed = force * 5.0f;
        bool halted = false;
        for (int leg = 0; leg < 2 && !halted; ++leg) {
            Vector3 from = leg == 0 ? start : t->localPosition();
            Vector3 to = leg == 0 ? target : start;
            double startTime = engine::Time::time();
            float progress = 0;
            do {
                if (std::isnan(target.x)) {
                    t->SetLocalPosition(start);
                    halted = true;
                    break;
                }
                progress = float(engine::Time::time() - startTime) * speed;
                if (!self) co_return;
                if (falling) {
                    halted = true;
                    break;
                }
                t->SetLocalPosition(Vector3::Lerp(from, to, std::clamp(progress, 0.0f, 1.0f)));
                co_await engine::EndOfFrame();
            } while (progress < 1.0f);
        }
        if (!halted) t->SetLocalPosition(start);
    }
    animStarted = false;
}
