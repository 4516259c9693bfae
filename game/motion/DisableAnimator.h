// DisableAnimator: operations that animation events and controls of a scene call on their object:
// stop its animations, remove it shortly, or switch it off.
#pragma once
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

class DisableAnimator : public engine::Behaviour {
public:
    static constexpr float SUICIDE_DELAY = 0.1f;

    engine::Ref<engine::Animator> animator;     // found at start
    engine::Ref<engine::Animation> animationA;  // found at start

    void Start() override;
    void disableAnimator();
    void Suicide();
    void DisableSelf();
};
