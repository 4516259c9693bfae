// EffectController: the scene's holder of the pop and frost-break effect templates that bubbles spawn.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

class EffectController : public engine::Behaviour {
public:
    // Stays set after its object goes away with the scene; a destroyed holder reads as none.
    static engine::Ref<EffectController> Instance;

    engine::PrefabRef bubbleExplosion;
    engine::PrefabRef bubbleBoom;
    engine::PrefabRef iceBreak;

    void Awake() override;

    static void ResetForTests();
};
