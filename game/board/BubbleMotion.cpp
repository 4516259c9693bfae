// Bubble: scripted moves and scaling through its movement queue, and being drawn into a black hole
// or swallowed by a monster.
#include "engine/Collider2D.h"
#include "engine/Tween.h"
#include "game/board/Bubble.h"
#include "game/motion/MovingQueue.h"

using engine::Vector3;

void Bubble::moveTo(Vector3 destination, float duration, Vector3 manipulate) {
    StopAllRoutines();
    StartRoutine(tweenTo(destination, duration, manipulate));
}

engine::Routine Bubble::tweenTo(Vector3 destination, float duration, Vector3 manipulate) {
    isMoving = true;
    if (movingQueue)
        co_await movingQueue->tweenTo(destination, duration, manipulate, nullptr, 0);
    else
        transform()->SetPosition(destination);
    isMoving = false;
}

void Bubble::ScaleTo(Vector3 destination, float duration) {
    StartRoutine(ScaleTweenTo(destination, duration));
}

engine::Routine Bubble::ScaleTweenTo(Vector3 destination, float duration) {
    if (movingQueue)
        co_await movingQueue->scaleTo(destination, duration);
    else
        transform()->SetLocalScale(destination);
}

namespace {
void RemoveCollider(Bubble& b) {
    if (auto* c = b.GetComponent<engine::Collider2D>()) b.gameObject()->RemoveComponent(c);
}
}  // namespace

void Bubble::SuckIntoSpiral() {
    RemoveCollider(*this);
    // In front of the black hole while it turns into its centre.
    transform()->Translate({0, 0, -2});
    engine::Tween::MoveLocal(transform(), Vector3::zero(), 1.0f);
    engine::Tween::Scale(transform(), Vector3::zero(), 1.5f);
    engine::GameObject::Destroy(gameObject(), 1.5f);
}

void Bubble::SuckIntoBlackHole(Vector3 destination) {
    RemoveCollider(*this);
    if (movingQueue)
        movingQueue->SuckInto(destination, 2.0f, Vector3::zero());
    else
        engine::GameObject::Destroy(gameObject());
}
