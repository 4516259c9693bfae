// GameSceneAiming: the aiming part of the game scene: the aiming and swap areas the controller
// tests touches against, and the arrow's dot containers, dot template and dot colours.
#pragma once
#include "engine/Transform.h"

class ArrowController;
class GameplayController;
struct GameplaySceneParts;

class GameSceneAiming {
public:
    // First level whose mirrored line runs long.
    static constexpr int LIMIT_LEVEL = 5;
    static constexpr int DOTS_NORMAL = 45;

    static void Build(GameplayController& gc, GameplaySceneParts& gameplay, ArrowController& arrow,
                      engine::Transform* loadedPosition, engine::Transform* parent);
};
