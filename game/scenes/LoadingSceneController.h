// LoadingSceneController: the transition scene's behaviour. It shows the loading picture (or not)
// and loads the scene another scene asked for; every move "through the transition scene" is
// AsyncLoadScene. Its static defaults let the transition scene be the program's first scene.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/scenes/SceneNames.h"

class LoadingSceneController : public engine::Behaviour {
public:
    static inline std::string NextSceneName = SceneNames::HOME;
    static inline bool NeedGraphic = true;

    // Set in the scene.
    engine::Ref<engine::GameObject> loadingCanvas;

    // Remembers the target and the picture choice and switches to the transition scene at once.
    static void AsyncLoadScene(const std::string& sceneName, bool showLoadingPicture);

    void Start() override;

    // Whether the loading picture showed on the way to the scene named: that scene may cover itself
    // with the same picture. A scene started directly (the program's first) was not.
    static bool CameThroughPicture(const std::string& sceneName) { return pictureShownFor_ == sceneName; }

    // Back to the defaults of a fresh process.
    static void ResetForTests();

private:
    engine::Routine LoadNextScene();

    static inline std::string pictureShownFor_;  // the scene the last loading picture led to, or ""
};
