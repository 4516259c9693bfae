/*
 * Sets the canvas size, then gives the scene manager a name and a builder function for each of
 * five scenes, and picks the transition scene as the one to open first.
 */
#include "content/Scenes.h"

#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "content/LevelMapScene.h"
#include "content/TitleScene.h"
#include "content/TransitionScene.h"
#include "engine/Render.h"
#include "engine/Scene.h"

void RegisterScenes(engine::SceneManager& scenes) {
    engine::SetCanvasSize(kScreenSize);
    // Registered with a literal name and a free function; the scenes below supply their own NAME
    // and Build.
    scenes.Register("Demo", BuildDemoScene);
    scenes.Register(TransitionScene::NAME, TransitionScene::Build);
    scenes.Register(TitleScene::NAME, TitleScene::Build);
    scenes.Register(LevelMapScene::NAME, LevelMapScene::Build);
    scenes.Register(GameScene::NAME, GameScene::Build);
}

std::string FirstSceneName() {
    // The loading picture, then the title screen (the transition scene's defaults).
    return TransitionScene::NAME;
}
