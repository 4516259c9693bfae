// CoinCloneController: the token's straight flight to the counter and its payment on arrival.
#include "game/motion/CoinCloneController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::Vector3;

void CoinCloneController::StartMoving() {
    if (!targetPosition) return;
    moveToLocal(targetPosition->position(), FLIGHT_TIME, Vector3::zero(), [this] { return Finish(); });
}

void CoinCloneController::moveToLocal(Vector3 destination, float duration, Vector3,
                                      std::function<engine::Routine()> nextAction) {
    StopAllRoutines();
    // The flight is always straight: whatever arc is asked for, none is drawn.
    StartRoutine(tweenToLocal(destination, duration, Vector3::zero(), std::move(nextAction)));
}

// The destination comes as a world position and is taken into the parent's space: used as a
// local position unchanged it would land the token away from the counter wherever the parent is
// not at the origin.
engine::Routine CoinCloneController::tweenToLocal(Vector3 destination, float speed, Vector3,
                                                  std::function<engine::Routine()> nextAction) {
    float elapsed = 0;
    engine::Transform* t = transform();
    if (engine::Transform* parent = t->parent()) destination = parent->InverseTransformPoint(destination);
    Vector3 start = t->localPosition();
    while (Vector3::Distance(t->localPosition(), destination) >= ARRIVAL_DISTANCE) {
        elapsed += engine::Time::deltaTime();
        float k = speed > 0 ? std::clamp(elapsed / speed, 0.0f, 1.0f) : 1.0f;
        t->SetLocalPosition(Vector3::Lerp(start, destination, k));
        co_await engine::NextFrame();
    }
    t->SetLocalPosition(destination);
    if (nextAction) StartRoutine(nextAction());
}

engine::Routine CoinCloneController::Finish() {
    Pay();
    co_await engine::NextFrame();
    engine::GameObject::Destroy(gameObject());
}

void CoinCloneController::OnDestroy() {
    Pay();
}

void CoinCloneController::Pay() {
    if (_paid) return;
    _paid = true;
    if (payCoin) payCoin(1);
}
