// SquirrelFaceController: the squirrel face token. Each time it becomes active it flies to its
// target in exactly one second, near or far, plays "End" and is gone five seconds later.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

class SquirrelFaceController : public engine::Behaviour {
public:
    static constexpr float ARRIVAL_DISTANCE = 0.1f;
    static constexpr float LINGER_TIME = 5.0f;

    engine::Ref<engine::Transform> targetPosition;

    void OnEnable() override;
    void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                     std::function<engine::Routine()> nextAction);
    engine::Routine tweenToLocal(engine::Vector3 destination, float speed, engine::Vector3 manipulate,
                                 std::function<engine::Routine()> nextAction);
    engine::Routine Finish();
};
