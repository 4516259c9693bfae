#include "content/SceneBasics.h"

#include "content/GameSceneAudio.h"
#include "content/WidgetKit.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/scenes/ProgressNotice.h"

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

void SceneBasics::ProgressNotice(engine::Vector2 at) {
    engine::Canvas* canvas = engine::Canvas::Create("NoticeCanvas", 12);
    auto* notice = canvas->gameObject()->AddComponent<::ProgressNotice>();
    const engine::Vector2 size{390, 46};
    engine::RectTransform* panel = WidgetKit::Rect("ProgressNotice", canvas->transform(), {0.5f, 0}, size, at);
    // A dark, quiet plate: read at a glance over sky, grass or bubbles, and never mistaken for a button.
    notice->plate = WidgetKit::Picture(
        panel, WidgetKit::PlateSprite("ui_notice_plate", int(size.x), int(size.y), 16, {0.16f, 0.18f, 0.3f},
                                      {0.1f, 0.11f, 0.2f}, {0.4f, 0.44f, 0.6f}));
    notice->plateAlpha = 0.82f;
    notice->label = WidgetKit::Label(panel->transform(), "Text", size - engine::Vector2(16, 4), {0, 0}, "", 16,
                                     {1.0f, 0.95f, 0.85f}, engine::TextAnchor::MiddleCenter, {0, 0, 0, 0});
    notice->panel = panel->gameObject();
    panel->gameObject()->SetActive(false);
}
