// The transition scene "TransitionScene": the loading picture and the loader that opens the next scene.
#pragma once
#include "game/scenes/SceneNames.h"

class TransitionScene {
public:
    static constexpr const char* NAME = SceneNames::TRANSITION;
    static void Build();
};
