#include "content/Scenes.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "engine/Render.h"
#include "engine/Scene.h"

void RegisterScenes(engine::SceneManager& scenes) {
    engine::SetCanvasSize(kScreenSize);
    scenes.Register("Demo", BuildDemoScene);
    scenes.Register(GameScene::NAME, GameScene::Build);
}

std::string FirstSceneName() {
    return GameScene::NAME;
}
