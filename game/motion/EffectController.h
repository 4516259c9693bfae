// EffectController: the scene's holder of the pop and frost-break effect templates that bubbles spawn.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

class EffectController : public engine::Behaviour {
public:
    engine::PrefabRef bubbleExplosion;
    engine::PrefabRef bubbleBoom;
    engine::PrefabRef iceBreak;

    // The first holder registers itself (Registered<EffectController>) and stays registered after
    // its object goes away with the scene, where it reads as none; a second one removes itself.
    void Awake() override;
};
