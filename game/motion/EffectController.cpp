// EffectController: registration of the one effect holder of a scene.
#include "game/motion/EffectController.h"

#include "engine/GameObject.h"
#include "game/core/Registered.h"

void EffectController::Awake() {
    if (!Registered<EffectController>::Claim(this)) engine::GameObject::Destroy(gameObject());
}
