/*
 * Carries a scene change in two steps. The request is left in statics, which outlive the scene
 * that made it; the transition scene's Start then reads them and loads the target.
 */
#include "game/scenes/LoadingSceneController.h"

#include "engine/Engine.h"
#include "game/core/GameGlobals.h"

void LoadingSceneController::AsyncLoadScene(const std::string& sceneName, bool showLoadingPicture) {
    NextSceneName = sceneName;
    NeedGraphic = showLoadingPicture;
    engine::Engine::Current().scenes().LoadScene(SceneNames::TRANSITION);
}

void LoadingSceneController::Start() {
    if (loadingCanvas) loadingCanvas->SetActive(NeedGraphic);
    // Emptied when no picture was asked for, so the picture of an earlier move is not credited to
    // this one.
    pictureShownFor_ = NeedGraphic ? NextSceneName : std::string();
    StartRoutine(LoadNextScene());
}

engine::Routine LoadingSceneController::LoadNextScene() {
    // The loaded scene replaces this one; the routine ends with it.
    auto op = engine::Engine::Current().scenes().LoadSceneAsync(NextSceneName);
    while (!op->isDone) {
        co_await engine::Wait(0.1f);
        co_await engine::Until([op] { return op->isDone; });
    }
}

void LoadingSceneController::ResetForTests() {
    NextSceneName = SceneNames::HOME;
    NeedGraphic = true;
    pictureShownFor_.clear();
}

namespace {
const GlobalReset kReset{&LoadingSceneController::ResetForTests};
}  // namespace
