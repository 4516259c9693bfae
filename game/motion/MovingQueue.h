// MovingQueue: frame-stepped scripted motion of its object (world and local moves with an arc,
// shrinking, drawing into a point). The move routines can be run by another behaviour as its own.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class MovingQueue : public engine::Behaviour {
public:
    // Makes the routine to start once a local move has ended.
    using RoutineFactory = std::function<engine::Routine()>;

    // Frame time during which this queue's moves and draw-ins have moved the object; only grows.
    float TimeMoved = 0;
    // True from the start of a world-space move until it ends.
    bool isMoving = false;

    // Stop this queue's routines and start the move as its own; nextAction is dropped.
    void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                RoutineFactory nextAction = nullptr, float delayTime = 0);
    void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                     RoutineFactory nextAction = nullptr);
    // Draw-in over duration while the scale shrinks to zero over duration - 0.5; the object is removed at the end.
    void SuckInto(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                  RoutineFactory nextAction = nullptr);

    // The routines themselves; whoever starts one owns it. nextAction is honoured only by tweenToLocal.
    engine::Routine tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                            RoutineFactory nextAction = nullptr, float delayTime = 0);
    engine::Routine tweenToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                                 RoutineFactory nextAction = nullptr);
    engine::Routine suckInto(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                             RoutineFactory nextAction = nullptr);
    engine::Routine scaleTo(engine::Vector3 scale, float duration);
};
