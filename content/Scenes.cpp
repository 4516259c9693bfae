#include "content/Scenes.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "engine/Scene.h"

void RegisterScenes(engine::SceneManager& scenes) {
    scenes.Register("Demo", BuildDemoScene);
    scenes.Register(GameScene::NAME, GameScene::Build);
}

std::string FirstSceneName() {
    return GameScene::NAME;
}
