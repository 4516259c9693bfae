// CoinCloneController: the coin token that flies from a popped coin bubble to the coin counter and
// pays its one coin there. A token that is destroyed before it arrives (the win menu clearing the
// ones in flight, the scene closing) pays on its way out, so a coin earned is never lost.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

class CoinCloneController : public engine::Behaviour {
public:
    static constexpr float FLIGHT_TIME = 0.5f;
    static constexpr float ARRIVAL_DISTANCE = 0.1f;

    engine::Ref<engine::Transform> targetPosition;
    // Credits the token's coin; set by whoever launches it. Called at most once per token.
    std::function<void(int)> payCoin;

    void StartMoving();
    void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                     std::function<engine::Routine()> nextAction);
    engine::Routine tweenToLocal(engine::Vector3 destination, float speed, engine::Vector3 manipulate,
                                 std::function<engine::Routine()> nextAction);
    engine::Routine Finish();
    void OnDestroy() override;

    bool paid() const { return _paid; }
    // Credits the coin now if it has not been (the token flies on, but pays nothing more).
    void Pay();

private:
    bool _paid = false;
};
