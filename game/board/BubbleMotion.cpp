// Bubble: scripted moves and scaling, run on the bubble through its movement queue.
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

void Bubble::ScaleTo(Vector3 destination, float duration) { StartRoutine(ScaleTweenTo(destination, duration)); }

engine::Routine Bubble::ScaleTweenTo(Vector3 destination, float duration) {
    if (movingQueue)
        co_await movingQueue->scaleTo(destination, duration);
    else
        transform()->SetLocalScale(destination);
}
