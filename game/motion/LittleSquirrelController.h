// LittleSquirrelController: a rescued little squirrel. It drops to the bottom of the play field: in
// level mode anywhere along it, in endless mode into one of six slots, a seventh squirrel taking
// the first one's slot while that one fades out.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class LittleSquirrelController : public engine::Behaviour {
public:
    static constexpr int SLOTS = 6;
    static constexpr float SLOT_STEP = 0.7f;
    static constexpr float FIRST_SLOT_X = -1.74f;
    static constexpr float GROUND_Y = -2.9f;
    static constexpr float DROP_TIME = 3.0f;
    static constexpr float ARRIVAL_DISTANCE = 0.05f;

    static inline bool noSquirrelFlying = true;
    // The endless game's squirrels in order of arrival, faded ones too; emptied when an endless
    // board is created. Entries turn null when their scene closes.
    static inline std::vector<engine::Ref<LittleSquirrelController>> publicList;

    // Little squirrels in the scenes now.
    static inline int liveCount = 0;

    void Awake() override { ++liveCount; }
    void OnDestroy() override { --liveCount; }
    void Start() override;
    engine::Routine moveTo(engine::Vector3 destination, float duration);
    engine::Routine moveToAndDie(engine::Vector3 destination, float duration);

    static void ResetForTests() {
        noSquirrelFlying = true;
        publicList.clear();
    }

private:
    void Play(const char* clip);
};
