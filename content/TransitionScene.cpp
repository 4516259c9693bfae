/*
 * Draws one loading picture and puts it to two uses: as the whole content of a loading scene, on a
 * canvas at order 50, and as a cover over another scene, on a canvas at order 40. Build hands its
 * canvas to the loader component, which runs the scene from there. LoadingCover instead gives back
 * an object with two fade clips, and whoever holds it must play them by name. The picture has to
 * be complete before those clips are made, because they gather the graphics under the cover at
 * that moment.
 */
#include "content/TransitionScene.h"

#include "content/MapArt.h"
#include "content/SceneBasics.h"
#include "content/Scenes.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "game/scenes/LoadingSceneController.h"

using namespace WidgetKit;
using engine::Color;

engine::RectTransform* TransitionScene::LoadingPicture(engine::Transform* parent) {
    engine::RectTransform* back = Rect("LoadingPicture", parent, {0.5f, 0.5f}, kScreenSize, {0, 0});
    back->Stretch();
    Picture(back, MapArt::LoadingPicture());
    Label(back->transform(), "Name", {440, 70}, {0, 90}, "Bubble Rescue", 50, Color(1.0f, 0.93f, 0.6f),
          engine::TextAnchor::MiddleCenter, {0.05f, 0.05f, 0.2f, 0.5f});
    Label(back->transform(), "Loading", {300, 40}, {0, -10}, "Loading...", 26, Color(0.85f, 0.9f, 1.0f));
    // The bubbles sit at x = -44, 0 and 44. CircleSprite looks textures up by name, so a second
    // loading picture reuses these three.
    for (int i = 0; i < 3; ++i)
        Picture(Rect("Bubble", back->transform(), {0.5f, 0.5f}, {34, 34}, {(i - 1) * 44.0f, -70}),
                CircleSprite("loading_dot_" + std::to_string(i), Color(0.6f, 0.85f, 1.0f), Color(0.2f, 0.45f, 0.9f),
                             Color(0.9f, 0.97f, 1.0f)));
    return back;
}

engine::GameObject* TransitionScene::LoadingCover(const std::string& name, float revealTime, Under under) {
    engine::Canvas* canvas = engine::Canvas::Create("FadeCanvas", 40);
    engine::RectTransform* cover = Rect(name, canvas->transform(), {0.5f, 0.5f}, kScreenSize, {0, 0});
    cover->Stretch();
    // An opaque plain backing tells the renderer that nothing under the cover need be drawn (or
    // painted) yet: the scene's pictures are painted ahead while it is up. Without it the scene is
    // drawn beneath, so its first drawing is done before the cover lifts.
    if (under == Under::Hidden) Picture(cover, nullptr, Color(0.06f, 0.08f, 0.22f, 1));
    engine::RectTransform* picture = LoadingPicture(cover->transform());
    engine::GameObject* obj = cover->gameObject();
    if (auto* backing = cover->GetComponent<engine::Image>()) backing->raycastTarget = false;
    // Under::DrawnAndHeld makes the full-screen picture take the touches; for Under::Hidden both
    // images let them pass.
    picture->GetComponent<engine::Image>()->raycastTarget = under == Under::DrawnAndHeld;
    auto* anim = obj->AddComponent<engine::Animation>();
    // The clip names speak of the scene: "FadeIn" takes the cover's alpha from 1 to 0 and then
    // deactivates it. "FadeOut" only sets alpha, so the cover must be active again before it is
    // played.
    anim->AddClip(GroupFadeClip("FadeIn", obj, 1, 0, revealTime, true));
    anim->AddClip(GroupFadeClip("FadeOut", obj, 0, 1, 0.4f, false));
    anim->playAutomatically = false;
    anim->unscaledTime = true;
    return obj;
}

void TransitionScene::Build() {
    SceneBasics::Build({0.06f, 0.08f, 0.22f, 1});
    engine::Canvas* canvas = engine::Canvas::Create("LoadingCanvas", 50);
    LoadingPicture(canvas->transform());

    auto* loader = engine::GameObject::Create("LoadingSceneController")->AddComponent<LoadingSceneController>();
    loader->loadingCanvas = canvas->gameObject();
}
