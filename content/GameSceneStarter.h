// GameSceneStarter: starts the game one frame after the game scene has opened.
#pragma once
#include "engine/Behaviour.h"

class GameSceneStarter : public engine::Behaviour {
public:
    void Start() override;

private:
    engine::Routine StartNextFrame();
};
