// The game scene "GameSceneHybrid": camera, backdrop, the gameplay controller with its launcher
// places and templates, the bubble template manager, the sprite manager and the effect holder.
#pragma once
#include "engine/Math.h"

class GameScene {
public:
    static constexpr const char* NAME = "GameSceneHybrid";
    // Half the visible height: with the portrait screen (kScreenSize) the play field is 4.5 units wide.
    static constexpr float VIEW_HALF_HEIGHT = 3.75f;
    static constexpr engine::Vector3 LOADED_POSITION{0.0f, -2.95f, 0.0f};
    static constexpr engine::Vector3 WAITING_POSITION{-0.85f, -3.3f, 0.0f};

    static void Build();
};
