// GameSceneStarter: the scene's objects all exist and have woken before the game starts.
#include "content/GameSceneStarter.h"

#include "game/gameplay/GameplayController.h"

void GameSceneStarter::Start() {
    StartRoutine(StartNextFrame());
}

engine::Routine GameSceneStarter::StartNextFrame() {
    co_await engine::NextFrame();
    if (GameplayController::Instance) GameplayController::Instance->StartGame();
}
