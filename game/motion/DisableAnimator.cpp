/*
 * Looks up both animation components at start, so disableAnimator stops nothing before that;
 * either may be absent. Suicide removes the object after a delay, DisableSelf hides it at once.
 */
#include "game/motion/DisableAnimator.h"

#include "engine/GameObject.h"

void DisableAnimator::Start() {
    animator = GetComponent<engine::Animator>();
    animationA = GetComponent<engine::Animation>();
}

void DisableAnimator::disableAnimator() {
    if (animator) animator->SetEnabled(false);
    if (animationA) animationA->SetEnabled(false);
}

void DisableAnimator::Suicide() {
    engine::GameObject::Destroy(gameObject(), SUICIDE_DELAY);
}

void DisableAnimator::DisableSelf() {
    gameObject()->SetActive(false);
}
