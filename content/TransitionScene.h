// The transition scene "TransitionScene": the loading picture and the loader that opens the next scene.
#pragma once
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "game/scenes/SceneNames.h"

class TransitionScene {
public:
    static constexpr const char* NAME = SceneNames::TRANSITION;
    static void Build();
    // The loading picture (the game's name, "Loading..." and three bubbles), stretched over its
    // parent. The level map shows the same picture while it is built, so the way in has no seam.
    static engine::RectTransform* LoadingPicture(engine::Transform* parent);
};
