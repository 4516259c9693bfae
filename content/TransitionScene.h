// The transition scene "TransitionScene": the loading picture and the loader that opens the next scene.
#pragma once
#include <string>

#include "engine/GameObject.h"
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
    // The loading picture as a scene's cover, on its own canvas, shown: "FadeIn" uncovers the scene
    // in `revealTime` and hides the cover, "FadeOut" covers it again. A scene entered from the
    // loading screen comes on from that picture, never from black.
    enum class Under {
        Hidden,       // the scene is not drawn while the cover is whole; touches go through
        DrawnAndHeld  // the scene is drawn beneath, and nothing of it answers while the cover is up
    };
    static engine::GameObject* LoadingCover(const std::string& name, float revealTime, Under under);
};
