// GameSceneRandomizeControl: gives the game scene one of its drawn backgrounds at random.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"

class GameSceneRandomizeControl : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> imageBackground;
    std::vector<engine::SpriteRef> spriteBackground;

    void Awake() override;
};
