// LittleSquirrelController: where a new squirrel goes and its drop there.
#include "game/motion/LittleSquirrelController.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"

namespace {
const GlobalReset kReset{&LittleSquirrelController::ResetForTests};
}  // namespace

using engine::Vector3;

void LittleSquirrelController::Play(const char* clip) {
    if (auto* anim = gameObject()->GetComponent<engine::Animation>()) anim->Play(clip);
}

void LittleSquirrelController::Start() {
    Play("Dropping");
    Vector3 at = transform()->position();
    if (GlobalData::gameMode == PUZZLE_MODE) {
        float x = engine::Random::Range(-2.0f, 2.0f);
        StartRoutine(moveTo({x, GROUND_Y, at.z}, DROP_TIME));
    } else if (GlobalData::gameMode == ENDLESS_MODE) {
        // The list's length is this squirrel's arrival number and decides its slot, so faded
        // entries must stay in the list; removing one would shift later slots.
        int n = int(publicList.size());
        if (n >= SLOTS) {
            // The squirrel six arrivals back holds the wanted slot: for n = 13 that is entry 7,
            // and both map to slot 1, at x = 0.7 - 1.74 = -1.04. An entry that has turned null is
            // skipped.
            if (auto& leaving = publicList[n - SLOTS]) leaving->Play("FadeoutAndDie");
            n %= SLOTS;
        }
        StartRoutine(moveTo({n * SLOT_STEP + FIRST_SLOT_X, GROUND_Y, at.z}, DROP_TIME));
        publicList.push_back(this);
    }
}

// Interpolates from the fixed starting point by the share of duration elapsed, then snaps the last
// 0.05 so the squirrel rests exactly on its destination. A duration of zero jumps there on the
// first step.
engine::Routine LittleSquirrelController::moveTo(Vector3 destination, float duration) {
    noSquirrelFlying = false;
    engine::Transform* t = transform();
    float elapsed = 0;
    Vector3 start = t->position();
    while (Vector3::Distance(t->position(), destination) >= ARRIVAL_DISTANCE) {
        elapsed += engine::Time::deltaTime();
        float k = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        t->SetPosition(Vector3::Lerp(start, destination, k));
        co_await engine::NextFrame();
    }
    t->SetPosition(destination);
    Play("Landing");
    noSquirrelFlying = true;
}

// Waits for the whole drop, so the half second before removal starts only once the landing clip
// has been started.
engine::Routine LittleSquirrelController::moveToAndDie(Vector3 destination, float duration) {
    co_await moveTo(destination, duration);
    engine::GameObject::Destroy(gameObject(), 0.5f);
}
