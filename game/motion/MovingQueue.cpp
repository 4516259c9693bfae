// MovingQueue: the move, draw-in and scale routines, stepped once per frame by the frame time.
#include "game/motion/MovingQueue.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::Vector3;

namespace {

constexpr double kArrivedDistance = 0.05;
constexpr double kSuckedInDistance = 0.01;
constexpr double kShrunkScale = 0.1;

float Fraction(float elapsed, float duration) {
    return duration > 0 ? engine::Mathf::Clamp01(elapsed / duration) : 1.0f;
}

// The arc factor is in seconds, not a share of the move: short moves never reach the full arc.
float ArcFactor(float elapsed, float halfPeriod) {
    return engine::Mathf::Clamp01(engine::Mathf::PingPong(elapsed, halfPeriod));
}

}  // namespace

void MovingQueue::moveTo(Vector3 destination, float duration, Vector3 manipulate, RoutineFactory, float delayTime) {
    StopAllRoutines();
    StartRoutine(tweenTo(destination, duration, manipulate, nullptr, delayTime));
}

void MovingQueue::moveToLocal(Vector3 destination, float duration, Vector3 manipulate, RoutineFactory nextAction) {
    StopAllRoutines();
    StartRoutine(tweenToLocal(destination, duration, manipulate, std::move(nextAction)));
}

void MovingQueue::SuckInto(Vector3 destination, float duration, Vector3 manipulate, RoutineFactory) {
    StopAllRoutines();
    StartRoutine(suckInto(destination, duration, manipulate, nullptr));
    StartRoutine(scaleTo(Vector3::zero(), duration - 0.5f));
}

// Each routine keeps a Ref to the queue: when another behaviour runs it, the queue's object may
// be destroyed while the routine is still waiting.

engine::Routine MovingQueue::tweenTo(Vector3 destination, float duration, Vector3 manipulate, RoutineFactory,
                                     float delayTime) {
    engine::Ref<MovingQueue> self(this);
    isMoving = true;
    if (delayTime > 0) {
        co_await engine::Wait(delayTime);
        if (!self) co_return;
    }
    engine::Transform* t = transform();
    float elapsed = 0;
    const Vector3 start = t->position();
    while (Vector3::DistanceD(t->position(), destination) >= kArrivedDistance && elapsed < duration) {
        float dt = engine::Time::deltaTime();
        elapsed += dt;
        TimeMoved += dt;
        Vector3 base = Vector3::Lerp(start, destination, Fraction(elapsed, duration));
        t->SetPosition(base + manipulate * ArcFactor(elapsed, duration * 0.5f));
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    t->SetPosition(destination);
    isMoving = false;
}

engine::Routine MovingQueue::tweenToLocal(Vector3 destination, float duration, Vector3 manipulate,
                                          RoutineFactory nextAction) {
    engine::Ref<MovingQueue> self(this);
    engine::Transform* t = transform();
    float elapsed = 0;
    const Vector3 start = t->localPosition();
    while (Vector3::DistanceD(t->localPosition(), destination) >= kArrivedDistance && elapsed < duration) {
        float dt = engine::Time::deltaTime();
        elapsed += dt;
        TimeMoved += dt;
        Vector3 base = Vector3::Lerp(start, destination, Fraction(elapsed, duration));
        t->SetLocalPosition(base + manipulate * ArcFactor(elapsed, duration * 0.5f));
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    t->SetLocalPosition(destination);
    if (nextAction) StartRoutine(nextAction());
}

engine::Routine MovingQueue::suckInto(Vector3 destination, float duration, Vector3 manipulate, RoutineFactory) {
    engine::Ref<MovingQueue> self(this);
    engine::Transform* t = transform();
    float elapsed = 0;
    t->Translate({0, 0, -1});
    // Every step starts from where the object is now, so it closes in faster than a straight move.
    while (Vector3::DistanceD(t->position(), destination) >= kSuckedInDistance) {
        float dt = engine::Time::deltaTime();
        elapsed += dt;
        TimeMoved += dt;
        Vector3 base = Vector3::Lerp(t->position(), destination, Fraction(elapsed, duration));
        t->SetPosition(base + manipulate * ArcFactor(elapsed, duration));
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    t->SetPosition(destination);
    engine::GameObject::Destroy(gameObject(), 0.5f);
}

// Ends only once the object has shrunk below 0.1 in x; a larger target is held every frame until
// the owner's routines stop.
engine::Routine MovingQueue::scaleTo(Vector3 scale, float duration) {
    engine::Ref<MovingQueue> self(this);
    engine::Transform* t = transform();
    float elapsed = 0;
    const Vector3 start = t->localScale();
    while (double(t->localScale().x) >= kShrunkScale) {
        elapsed += engine::Time::deltaTime();
        t->SetLocalScale(Vector3::Lerp(start, scale, Fraction(elapsed, duration)));
        co_await engine::NextFrame();
        if (!self) co_return;
    }
}
