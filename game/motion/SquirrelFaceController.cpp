// SquirrelFaceController: the face's one-second flight and its farewell.
#include "game/motion/SquirrelFaceController.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::Vector3;

void SquirrelFaceController::OnEnable() {
    if (!targetPosition) return;
    moveToLocal(targetPosition->position(), 0, Vector3::zero(), [this] { return Finish(); });
}

void SquirrelFaceController::moveToLocal(Vector3 destination, float, Vector3,
                                         std::function<engine::Routine()> nextAction) {
    StopAllRoutines();
    StartRoutine(tweenToLocal(destination, 0, Vector3::zero(), std::move(nextAction)));
}

// The fraction is the elapsed time itself, so the flight lasts one second whatever the distance.
// As with the coin, the target is taken in the parent's space so the face ends on the target.
engine::Routine SquirrelFaceController::tweenToLocal(Vector3 destination, float, Vector3,
                                                     std::function<engine::Routine()> nextAction) {
    engine::Transform* t = transform();
    if (engine::Transform* parent = t->parent()) destination = parent->InverseTransformPoint(destination);
    float elapsed = 0;
    Vector3 start = t->localPosition();
    while (Vector3::Distance(t->localPosition(), destination) >= ARRIVAL_DISTANCE) {
        elapsed += engine::Time::deltaTime();
        t->SetLocalPosition(Vector3::Lerp(start, destination, std::clamp(elapsed, 0.0f, 1.0f)));
        co_await engine::NextFrame();
    }
    t->SetLocalPosition(destination);
    if (nextAction) StartRoutine(nextAction());
}

engine::Routine SquirrelFaceController::Finish() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->Play("End");
    co_await engine::Wait(LINGER_TIME);
    engine::GameObject::Destroy(gameObject());
}
