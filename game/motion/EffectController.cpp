// EffectController: registration of the one effect holder of a scene.
#include "game/motion/EffectController.h"

#include "engine/GameObject.h"

engine::Ref<EffectController> EffectController::Instance;

void EffectController::Awake() {
    if (!Instance)
        Instance = this;
    else if (Instance.get() != this)
        engine::GameObject::Destroy(gameObject());
}

void EffectController::ResetForTests() {
    Instance.reset();
}
