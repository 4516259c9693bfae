#include "content/TitleScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/BubbleArt.h"
#include "content/CatArt.h"
#include "content/GameSceneIcons.h"
#include "content/GameSceneShop.h"
#include "content/MapArt.h"
#include "content/SceneBasics.h"
#include "content/SettingsPanel.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "engine/Rigidbody2D.h"
#include "engine/SkeletonAnimation.h"
#include "game/motion/MultiResolution.h"
#include "game/motion/ParallaxScrolling.h"
#include "game/motion/StarParticle.h"
#include "game/scenes/HomeScene.h"
#include "game/scenes/SettingsScreen.h"

using namespace WidgetKit;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Half the visible width in world units: the half height times 480 / 800 = 0.6.
constexpr float kHalfW = SceneBasics::VIEW_HALF_HEIGHT * 0.6f;  // 480 x 800

// The order ranks the picture among the others: the sky uses -100 and the hills -60 and -50, lower
// numbers lying further back.
engine::SpriteRenderer* WorldPicture(const std::string& name, engine::SpriteRef sprite, Vector3 at, Vector2 size,
                                     int order) {
    GameObject* obj = GameObject::Create(name);
    obj->transform().SetLocalPosition(at);
    auto* r = obj->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->size = size;
    r->sortingOrder = order;
    return r;
}

// Copies side by side that drift left and wrap, so the layer never shows an end: two fill the
// design's width, and the others reach the sides of the widest screen. Those are drawn first, so
// where they meet the two the picture is the two's.
void HillLayer(int layer, float speed, int order) {
    float w = kHalfW * 2, h = w / 2, y = -SceneBasics::VIEW_HALF_HEIGHT + h * 0.5f - (layer == 0 ? -0.35f : 0.1f);
    const int beside = int(std::ceil(SceneBasics::VIEW_HALF_HEIGHT * engine::kMaxAspect / w));  // each side
    const int copies = 2 + 2 * beside;
    std::vector<int> places;
    for (int k = -beside; k < 0; ++k) places.push_back(k);
    for (int k = 2; k < 2 + beside; ++k) places.push_back(k);
    places.push_back(0);
    places.push_back(1);
    for (int k : places) {
        auto* r = WorldPicture("Hills" + std::to_string(layer), MapArt::Hills(layer), {k * w, y, 20.0f - layer},
                               {w + 0.02f, h}, order);
        auto* p = r->gameObject()->AddComponent<ParallaxScrolling>();
        p->Velocity = {-speed, 0};
        p->VerticalParallax = true;
        p->VerticalLimit = {-w * copies / 2, w * copies / 2};
    }
    // Below the front hills the ground goes on, down to the bottom of the tallest screen.
    if (layer == 1) {
        const float top = y - h * 0.5f + 0.02f, bottom = -SceneBasics::VIEW_HALF_HEIGHT * 0.6f / engine::kMinAspect;
        const Color g = MapArt::HillsGround(layer);
        WorldPicture("Ground", engine::Sprite::FromTexture(Art::Gradient("title_ground", g, g, 4)),
                     {0, (top + bottom) * 0.5f, 20.0f - layer},
                     {SceneBasics::VIEW_HALF_HEIGHT * 2 * engine::kMaxAspect, top - bottom}, order - 1);
    }
}

void Clouds(engine::Transform* canvas) {
    struct C {
        float y, x, scale, speed;
    };
    // Heights count up from the bottom edge. Bigger clouds move faster, which makes them look
    // nearer.
    for (C c : {C{730, -120, 1.0f, 14}, C{650, 160, 0.7f, 9}, C{560, -40, 0.55f, 6}}) {
        engine::RectTransform* rt = Rect("Cloud", canvas, {0.5f, 0}, {150 * c.scale, 75 * c.scale}, {c.x, c.y});
        Picture(rt, MapArt::Cloud(), Color(1, 1, 1, 0.9f));
        auto* p = rt->gameObject()->AddComponent<ParallaxScrolling>();
        p->Velocity = {c.speed, 0};
        p->VerticalParallax = true;
        // The widest cloud is 150 units, so on a 480-unit screen it is out of sight from 240 + 75
        // = 315, and the jump at 330 goes unseen.
        p->VerticalLimit = {-330, 330};
    }
}

// Falling stars from the middle of the sky; each holder sets where across the screen its star falls.
void Stars(engine::Transform* canvas) {
    for (int i = 0; i < 7; ++i) {
        // Seven lanes, 66 units apart, run from x = -200 to 196.
        engine::RectTransform* holder = Rect("StarLane", canvas, {0.5f, 0.5f}, {0, 0}, {-200.0f + i * 66.0f, 0});
        engine::RectTransform* star = Rect("StarParticle", holder->transform(), {0.5f, 0.5f}, {24, 24}, {0, 250});
        Picture(star, MapArt::SmallStar(), Color(1, 1, 1, 0.85f));
        auto* body = star->gameObject()->AddComponent<engine::Rigidbody2D>();
        // Gravity in canvas units: a star takes a few seconds to cross the screen.
        body->SetGravityScale(20.0f + (i % 3) * 6.0f);
        body->SetFreezeRotation(true);
        star->gameObject()->AddComponent<StarParticle>();
    }
}

void Logo(engine::Transform* canvas) {
    engine::RectTransform* logo = Rect("Logo", canvas, {0.5f, 1}, {440, 220}, {0, -150});
    // Six bubbles in six colours span x = -190 to 190, with heights alternating between 92 and 80.
    for (int i = 0; i < 6; ++i) {
        float x = -190.0f + i * 76.0f, y = (i % 2 ? 80.0f : 92.0f);
        Picture(Rect("Bubble", logo->transform(), {0.5f, 0.5f}, {44, 44}, {x, y}), BubbleArt::ColourBubble(i));
    }
    Label(logo->transform(), "Bubble", {440, 90}, {0, 18}, "Bubble", 78, Color(1.0f, 0.86f, 0.25f),
          engine::TextAnchor::MiddleCenter, {0.45f, 0.15f, 0.05f, 0.8f});
    Label(logo->transform(), "Rescue", {440, 90}, {0, -62}, "Rescue", 78, Color(1.0f, 0.55f, 0.35f),
          engine::TextAnchor::MiddleCenter, {0.35f, 0.08f, 0.1f, 0.8f});
}

}  // namespace

void TitleScene::Build() {
    SceneBasics::Build({0.35f, 0.55f, 0.9f, 1});
    // The map's art is painted while the title shows, so Play finds it done.
    MapArt::PaintAhead();
    WorldPicture("Sky", MapArt::TitleSky(), {0, 0, 40}, {kHalfW * 2 + 0.1f, SceneBasics::VIEW_HALF_HEIGHT * 2 + 0.1f},
                 -100)
        ->gameObject()
        ->AddComponent<MultiResolution>();
    HillLayer(0, 0.25f, -60);
    HillLayer(1, 0.5f, -50);
    engine::SkeletonAnimation* cat = CatArt::Build(nullptr, {-1.2f, -2.75f, 0}, 5);
    cat->transform()->SetLocalScale({1.5f, 1.5f, 1});

    engine::Canvas* canvas = engine::Canvas::Create("TitleCanvas", 0);
    engine::Transform* root = canvas->transform();
    Stars(root);
    Clouds(root);
    Logo(root);

    GameSceneShop::BuildAdverts();
    auto* home = GameObject::Create("HomeScene")->AddComponent<HomeScene>();
    engine::Ref<HomeScene> ref(home);
    engine::Button* play = MakeButton(root, "StartButton", {250, 78}, {0, 445}, kGreen, "Play", 38,
                                      [ref] {
                                          if (ref) ref->StartPuzzleGame();
                                      },
                                      {0.5f, 0});
    engine::Button* endless = MakeButton(root, "StartEndlessButton", {250, 66}, {0, 350}, kOrange, "Endless", 32,
                                         [ref] {
                                             if (ref) ref->StartEndlessGame();
                                         },
                                         {0.5f, 0});
    play->firstFocus = true;
    home->StartButton = play->GetComponent<engine::Animation>();
    home->StartEndlessButton = endless->GetComponent<engine::Animation>();
    // Between the buttons and the cat's ears.
    SceneBasics::ProgressNotice({0, 283});
    // Bottom right, clear of the logo and the cat, above the banner; the dialog is built after it,
    // so that its veil covers the gear too.
    engine::Button* gear =
        MakeButton(root, "SettingsButton", {60, 60}, {-46, 130}, kBlue, "", 0, nullptr, {1, 0}, true);
    Picture(Rect("Icon", gear->transform(), {0.5f, 0.5f}, {34, 34}, {0, 0}), GameSceneIcons::IconSprite("gear"));
    engine::Ref<SettingsScreen> settings(SettingsPanel::Build(root));
    gear->onClick.AddListener([settings] {
        if (settings) settings->Open();
    });
}
