#include "content/SceneBasics.h"

#include "content/GameSceneAudio.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"

engine::Camera* SceneBasics::Build(engine::Color background) {
    engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
    camObj->transform().SetLocalPosition({0, 0, -10});
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographicSize = VIEW_HALF_HEIGHT;
    cam->backgroundColor = background;
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // The first player made lives on across scenes; this one removes itself if there is one.
    GameSceneAudio::Build();
    return cam;
}
