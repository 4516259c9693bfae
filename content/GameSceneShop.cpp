// GameSceneShop: pictures, places and wiring of the shop, the tokens and the squirrels.
#include "content/GameSceneShop.h"

#include <algorithm>
#include <cmath>

#include "content/BubbleArt.h"
#include "content/GameSceneIcons.h"
#include "content/Painter.h"
#include "content/Scenes.h"
#include "content/SubstituteAds.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "engine/Text.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUp.h"
#include "game/motion/CoinCloneController.h"
#include "game/motion/LittleSquirrelController.h"
#include "game/motion/SquirrelCounterController.h"
#include "game/motion/SquirrelFaceController.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/ShopController.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace WidgetKit;

namespace {

using engine::kPi;
const Color kFur{0.78f, 0.45f, 0.2f}, kFurDark{0.52f, 0.27f, 0.1f}, kBelly{1.0f, 0.88f, 0.68f};

// The squirrel's head: round, two tufted ears, big eyes; shared by the little squirrel and the face.
void PaintHead(Painter& p, Vector2 c, float r) {
    // The ears go down before the head. Two corners of each triangle lie inside the head's circle
    // (the outer one at 0.97 r), so the disc covers them and only the tip sticks out, with no gap
    // at the join.
    for (float side : {-1.0f, 1.0f})
        p.Fill(
            [=](Vector2 q) {
                return Painter::Triangle(q, {c.x + side * r * 0.95f, c.y + r * 1.25f},
                                         {c.x + side * r * 0.2f, c.y + r * 0.5f},
                                         {c.x + side * r * 0.95f, c.y + r * 0.2f});
            },
            kFurDark);
    p.Fill([=](Vector2 q) { return Painter::Circle(q, c, r); }, kFur);
    p.Fill([=](Vector2 q) { return Painter::Ellipse(q, {c.x, c.y - r * 0.35f}, {r * 0.6f, r * 0.45f}); }, kBelly);
    for (float side : {-1.0f, 1.0f}) {
        p.Fill(
            [=](Vector2 q) {
                return Painter::Circle(q, {c.x + side * r * 0.38f, c.y + r * 0.12f}, r * 0.2f);
            },
            Color(0.12f, 0.07f, 0.05f));
        // The glint sits a little inward of and above the eye's centre. It lies 0.1 r from that
        // centre and is 0.07 r in radius, so it reaches 0.17 r and stays inside the 0.2 r eye.
        p.Fill(
            [=](Vector2 q) {
                return Painter::Circle(q, {c.x + side * r * 0.32f, c.y + r * 0.2f}, r * 0.07f);
            },
            Color::white());
    }
    p.Fill(
        [=](Vector2 q) {
            return Painter::Ellipse(q, {c.x, c.y - r * 0.18f}, {r * 0.12f, r * 0.08f});
        },
        Color(0.35f, 0.15f, 0.12f));
}

engine::SpriteRef SquirrelSprite() {
    Painter p(128, 128);
    // The bushy tail curls up behind the body.
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {0.48f, 0.05f}, {0.3f, 0.62f}); }, kFurDark);
    // The lighter ellipse lies wholly inside the dark one and leaves it as a rim, uneven because
    // the centres differ: about 0.06 on the left and 0.1 on the right.
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {0.46f, 0.1f}, {0.22f, 0.52f}); }, kFur);
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {-0.05f, -0.45f}, {0.38f, 0.42f}); }, kFur);
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {-0.08f, -0.5f}, {0.22f, 0.3f}); }, kBelly);
    // The head goes on last and overlaps the body: its lower edge is at 0.2 - 0.36 = -0.16, while
    // the body's top is at -0.03. Moving either one up or down by more than that overlap opens a
    // gap at the neck.
    PaintHead(p, {-0.1f, 0.2f}, 0.36f);
    return p.Sprite("little_squirrel", 128 / 0.42f * 0.5f);
}

engine::SpriteRef FaceSprite() {
    Painter p(96, 96);
    p.Glow([](Vector2 q) { return Painter::Circle(q, {0, 0}, 0.6f); }, Color(1.0f, 0.9f, 0.5f, 0.8f), 0.35f);
    PaintHead(p, {0, -0.08f}, 0.62f);
    return p.Sprite("squirrel_face", 96 / 0.4f * 0.5f);
}

// A shopping cart with a coin in its basket. The button sits beside the purse, and its picture
// must not be taken for the padlock of a locked level: no shackle, no closed body.
engine::SpriteRef CartSprite() {
    // This lookup and the closing Sprite call must use the same name: a picture already held under
    // it is returned before any painting is done.
    if (engine::TextureId done = engine::Textures::Find("ui_icon_cart")) return engine::Sprite::FromTexture(done);
    Painter p(64, 64);
    // The basket is a trapezoid, wider at its rim; the distance to the farthest of its four
    // sides is exact enough near them, where the edge is drawn.
    const Vector2 corner[4] = {{-0.5f, 0.36f}, {0.82f, 0.36f}, {0.62f, -0.22f}, {-0.32f, -0.22f}};
    auto basket = [corner](Vector2 q) {
        float d = -1e9f;
        for (int i = 0; i < 4; ++i) {
            // Turning the side's direction a quarter turn left gives its outward normal, and the
            // dot product is then the signed distance, negative inside. For the point (0, 0) the
            // four sides give about -0.36, -0.66, -0.22 and -0.37; the largest, -0.22, says the
            // point is inside, nearest to the bottom.
            Vector2 a = corner[i], e = corner[(i + 1) % 4] - a, n = Vector2(-e.y, e.x).normalized();
            d = std::max(d, Vector2::Dot(q - a, n));
        }
        return d;
    };
    const Color ink = Color::white(), shade(0.55f, 0.25f, 0.05f, 0.45f);
    // The smallest of the distances joins basket, handle, legs and wheels into one shape, so
    // shadow and white body share an outline. The shadow samples it at q + (0.04, 0.06), which
    // moves the drawn shape down and to the left by that much.
    auto frame = [basket](Vector2 q) {
        return std::min({basket(q), Painter::Segment(q, {-0.5f, 0.36f}, {-0.66f, 0.62f}, 0.13f),
                         Painter::Segment(q, {-0.66f, 0.62f}, {-0.9f, 0.62f}, 0.13f),
                         Painter::Segment(q, {-0.32f, -0.22f}, {-0.24f, -0.42f}, 0.11f),
                         Painter::Segment(q, {-0.24f, -0.42f}, {0.66f, -0.42f}, 0.11f),
                         Painter::Circle(q, {-0.16f, -0.64f}, 0.14f), Painter::Circle(q, {0.54f, -0.64f}, 0.14f)});
    };
    // A soft shadow lifts the white off the orange button.
    p.Fill([frame](Vector2 q) { return frame({q.x + 0.04f, q.y + 0.06f}); }, shade);
    // The dark disc is 0.07 wider than the gold one over it and shows as the coin's rim. Its
    // lowest point, 0.29, is below the basket's top edge at 0.36; as the frame is painted
    // afterwards, the coin looks as if it stands in the basket.
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0.16f, 0.6f}, 0.31f); }, Color(0.62f, 0.36f, 0.04f));
    p.Fill(
        [](Vector2 q) {
            return Painter::Circle(q, {0.16f, 0.6f}, 0.24f);
        },
        [](Vector2 q) {
            // The blend stays at the darker gold up to y = 0.4 and reaches 0.88 at the coin's top,
            // y = 0.84. The doubled value would pass 1 only above y = 0.9, which is outside the
            // disc.
            return Color::Lerp(Color(0.95f, 0.62f, 0.08f), Color(1.0f, 0.92f, 0.4f),
                               std::clamp(q.y - 0.4f, 0.0f, 1.0f) * 2);
        });
    p.Fill(frame, ink);
    // The basket's wires.
    for (float x : {0.0f, 0.3f})
        p.Fill(
            [x](Vector2 q) {
                return Painter::Segment(q, {x - 0.02f, 0.24f}, {x + 0.02f, -0.1f}, 0.07f);
            },
            Color(0.96f, 0.55f, 0.16f));
    p.Fill(
        [](Vector2 q) {
            // At this height the basket's sloping sides are at about x = -0.41 and 0.72, so the
            // wire ends just short of both. If the corners change, these ends have to move too.
            return Painter::Segment(q, {-0.38f, 0.07f}, {0.66f, 0.07f}, 0.07f);
        },
        Color(0.96f, 0.55f, 0.16f));
    return p.Sprite("ui_icon_cart");
}

engine::SpriteRef DotsSprite() {
    Painter p(64, 64);
    // The dots are 0.4 apart, and the top one ends at 0.33, which leaves a gap below the
    // arrowhead's base at 0.5.
    for (float y : {-0.6f, -0.2f, 0.2f})
        p.Fill([y](Vector2 q) { return Painter::Circle(q, {0, y}, 0.13f); }, Color::white());
    p.Fill([](Vector2 q) { return Painter::Triangle(q, {0, 0.95f}, {-0.32f, 0.5f}, {0.32f, 0.5f}); }, Color::white());
    return p.Sprite("ui_icon_long_aim");
}

// A sprite's colour alpha over a clip; dies at the end when asked.
engine::AnimationClip SpriteClip(const char* name, float length, bool loop,
                                 std::function<void(GameObject&, float k, float t)> pose) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrapMode = loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
    // The pose gets both the played fraction, held between 0 and 1, and the raw time: 0.4 s into a
    // 0.8 s clip gives k = 0.5 and t = 0.4. The length is a divisor and so must be above zero.
    // What changes on the object, and whether it is destroyed, is up to the pose alone.
    c.apply = [pose, length](GameObject& obj, float t) { pose(obj, std::clamp(t / length, 0.0f, 1.0f), t); };
    return c;
}

}  // namespace

engine::PrefabRef GameSceneShop::LittleSquirrelTemplate() {
    // One template is kept for the whole process and handed out on each call, so the builder must
    // not capture anything that belongs to a single scene.
    static engine::PrefabRef t = engine::MakePrefab("LittleSquirrel", [](GameObject& obj) {
        auto* r = obj.AddComponent<engine::SpriteRenderer>();
        r->sprite = SquirrelSprite();
        r->sortingOrder = -20;  // behind the launcher: the friends watch from the bottom
        auto* anim = obj.AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        // The rocking is a full sine wave, 14 degrees to either side, and is back at zero when the
        // clip ends, so the loop has no jump.
        anim->AddClip(SpriteClip("Dropping", 0.6f, true, [](GameObject& o, float k, float) {
            o.transform().SetLocalEulerAngles({0, 0, 14 * std::sin(k * 2 * kPi)});
        }));
        anim->AddClip(SpriteClip("Landing", 0.35f, false, [](GameObject& o, float k, float) {
            // The squash dies away as it plays: at k = 0.5 the width is 1.11 and the height 0.89,
            // and at both ends the scale is exactly 1. The rotation is set to zero as well,
            // because Dropping may have been stopped in mid-swing.
            float s = 1 + 0.22f * std::sin(k * kPi) * (1 - k);
            o.transform().SetLocalEulerAngles({0, 0, 0});
            o.transform().SetLocalScale({s, 2 - s, 1});
        }));
        anim->AddClip(SpriteClip("FadeoutAndDie", 0.8f, false, [](GameObject& o, float k, float) {
            if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) sr->color.a = 1 - k;
            // The clamp in SpriteClip lets k reach exactly 1 at the clip's end, and that last pose
            // removes the squirrel.
            if (k >= 1) GameObject::Destroy(&o);
        }));
        obj.AddComponent<LittleSquirrelController>();
    });
    return t;
}

namespace {

void BuildSquirrelCounter() {
    engine::Camera* cam = engine::Camera::main();
    // Hung under the camera, the counter keeps its place in the view. With no main camera it has
    // no parent, and the position set next is then a world position.
    GameObject* counter = GameObject::Create("SquirrelCounter", cam ? cam->transform() : nullptr);
    counter->transform().SetLocalPosition({-1.95f, 2.95f, 10});
    auto* ctl = counter->AddComponent<SquirrelCounterController>();
    engine::Ref<GameObject> target(counter);
    // Unlike the squirrel and coin templates this one is not static, since it captures the counter
    // of the scene being built. The builder may run after that counter has gone, so the reference
    // is tested before its transform is used.
    ctl->faceTemplate = engine::MakePrefab("SquirrelFace", [target](GameObject& face) {
        // The face is left inactive by the builder and has its target filled in by then; whoever
        // takes one from the template has to activate it.
        face.SetActive(false);
        auto* r = face.AddComponent<engine::SpriteRenderer>();
        r->sprite = FaceSprite();
        r->sortingOrder = 40;
        auto* animator = face.AddComponent<engine::Animator>();
        animator->AddState(SpriteClip("Fly", 1.0f, true, [](GameObject& o, float, float t) {
            // The pulse runs on the raw time, not the fraction: 12 radians a second is nearly two
            // beats a second, between 0.9 and 1.1 of full size.
            float s = 1 + 0.1f * std::sin(t * 12);
            o.transform().SetLocalScale({s, s, 1});
        }));
        // The face swells to 1.6 while it fades out. Unlike the squirrel's FadeoutAndDie, this
        // clip does not destroy the object.
        animator->AddState(SpriteClip("End", 0.6f, false, [](GameObject& o, float k, float) {
            float s = 1 + 0.6f * k;
            o.transform().SetLocalScale({s, s, 1});
            if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) sr->color.a = 1 - k;
        }));
        auto* fc = face.AddComponent<SquirrelFaceController>();
        if (target) fc->targetPosition = &target->transform();
    });
}

engine::PrefabRef CoinTokenTemplate() {
    static engine::PrefabRef t = engine::MakePrefab("CoinToken", [](GameObject& obj) {
        auto* rt = obj.AddComponent<RectTransform>();
        rt->SetSizeDelta({30, 30});
        auto* img = obj.AddComponent<engine::Image>();
        img->sprite = BubbleArt::Coin();
        // Tokens fly on a canvas above the shop's, so they must not catch presses meant for the
        // buttons beneath them.
        img->raycastTarget = false;
        auto* anim = obj.AddComponent<engine::Animation>();
        anim->AddClip(SpriteClip("Spin", 0.5f, true, [](GameObject& o, float k, float) {
            // The width follows the cosine of a half turn, made positive so that the coin is not
            // mirrored. It goes from 1 down to the floor of 0.25 at k = 0.5 and back to 1, so the
            // coin does not vanish edge on and the loop closes smoothly.
            o.transform().SetLocalScale({std::max(0.25f, std::abs(std::cos(k * kPi))), 1, 1});
        }));
        obj.AddComponent<CoinCloneController>();
    });
    return t;
}

// One row of the shop: the button's object name, the code handed to both ChoosePower and Price,
// and the words shown on the button.
struct Item {
    const char* name;
    int power;
    const char* caption;
};
// The order here is the order from top to bottom in the panel. The loop in Build counts to a
// literal 4, so the two have to change together.
constexpr Item kItems[] = {{"BTN_Wild", POWERUP_RAINBOW, "Rainbow"},
                           {"BTN_Bomb", POWERUP_BOMB, "Bomb"},
                           {"BTN_ExtendArrowm", POWERUP_LONG_ARROW, "Long Aim"},
                           {"BTN_MoreTurn", POWERUP_MORE_SHOTS, "+5 Shots"}};

}  // namespace

void GameSceneShop::Build(GameplaySceneParts& gameplay, GameSceneController&, engine::Text* purseLabel) {
    BuildAdverts();
    BuildSquirrelCounter();

    engine::Canvas* canvas = engine::Canvas::Create("ShopCanvas", 15);
    Transform* root = canvas->transform();
    auto* shop = canvas->gameObject()->AddComponent<ShopController>();
    engine::Ref<ShopController> ref(shop);
    // Turns a method of the shop controller into a button callback. The reference is tested at
    // each press, so a press that comes after the controller has gone does nothing.
    auto call = [ref](void (ShopController::*fn)()) {
        return [ref, fn] {
            if (ref) (ref.get()->*fn)();
        };
    };
    shop->HUD_CoinCounter = purseLabel;
    // The panel is 300 wide and stands 14 in from the right edge, so a shift of more than 314
    // hides it completely.
    shop->slideOffset = engine::CanvasSize().x;  // in from beyond the right edge

    RectTransform* dim = Rect("blackImg", root, {0.5f, 0.5f}, kScreenSize, {0, 0});
    dim->Stretch();
    Picture(dim, nullptr, Color(0.02f, 0.03f, 0.12f, 0.55f), true);
    dim->gameObject()->SetActive(false);
    shop->blackImg = dim->gameObject();

    // The panel: four priced power-ups in a column, on the right above the purse.
    RectTransform* panel = Rect("ShopPanel", root, {1, 0.5f}, {300, 440}, {-14, 30}, {1, 0.5f});
    Picture(
        panel,
        PlateSprite("ui_shop_frame", 300, 440, 30, {0.55f, 0.33f, 0.2f}, {0.38f, 0.2f, 0.12f}, {0.75f, 0.52f, 0.35f}),
        Color::white(), true);
    // The inner plate is 16 smaller each way and centred, so 8 units of the frame show on every
    // side.
    Picture(Rect("Inner", panel->transform(), {0.5f, 0.5f}, {284, 424}, {0, 0}),
            PlateSprite("ui_shop_panel", 284, 424, 24, {1.0f, 0.97f, 0.9f}, {0.96f, 0.86f, 0.7f}, {1, 1, 0.96f}));
    RectTransform* ribbon = Rect("Ribbon", panel->transform(), {0.5f, 1}, {220, 56}, {0, 6});
    Picture(ribbon, PlateSprite("ui_shop_ribbon", 220, 56, 20, kOrange.top, kOrange.bottom, kOrange.rim));
    Label(ribbon->transform(), "Title", {210, 50}, {0, 2}, "Shop", 30, Color::white(), TextAnchor::MiddleCenter,
          {0.2f, 0.05f, 0.05f, 0.5f});
    const ButtonColours itemColours{{0.5f, 0.78f, 1.0f}, {0.2f, 0.45f, 0.85f}, {0.85f, 0.94f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        const Item& it = kItems[i];
        int power = it.power;
        // The rows' centres are at 120, 28, -64 and -156, with 14 units between the 78-high
        // buttons. The last one ends at -195, inside the inner plate's edge at -212; a fifth at
        // this spacing would run past the panel's bottom edge at -220.
        engine::Button* b = MakeButton(panel->transform(), it.name, {252, 78}, {0, 120.0f - i * 92.0f}, itemColours, "",
                                       0, [ref, power] {
                                           if (ref) ref->ChoosePower(power);
                                       });
        RectTransform* icon = Rect("Icon", b->transform(), {0, 0.5f}, {54, 54}, {40, 0});
        // Here and in the assignment that ends the loop, a code that is not one of the three named
        // ones counts as more shots. A new kind of item therefore needs a branch in both places.
        if (power == POWERUP_RAINBOW)
            Picture(icon, BubbleArt::Rainbow());
        else if (power == POWERUP_BOMB)
            Picture(icon, BubbleArt::Bomb());
        else if (power == POWERUP_LONG_ARROW)
            Picture(icon, DotsSprite());
        else
            GameSceneIcons::ShotsIcon(icon);
        Label(b->transform(), "Caption", {120, 30}, {2, 0}, it.caption, 20, Color::white(), TextAnchor::MiddleLeft,
              {0.05f, 0.1f, 0.3f, 0.5f});
        RectTransform* price = Rect("Price", b->transform(), {1, 0.5f}, {70, 40}, {-42, 0});
        Picture(Rect("Coin", price->transform(), {0.5f, 0.5f}, {26, 26}, {-20, 0}), BubbleArt::Coin());
        // The amount comes from the controller's own price function, so the figure has no second
        // copy here to keep in step.
        Label(price->transform(), "Amount", {40, 30}, {12, 0}, std::to_string(ShopController::Price(power)), 22,
              {1.0f, 0.92f, 0.45f}, TextAnchor::MiddleCenter, {0.1f, 0.05f, 0.0f, 0.6f});
        (power == POWERUP_RAINBOW      ? shop->BTN_Wild
         : power == POWERUP_BOMB       ? shop->BTN_Bomb
         : power == POWERUP_LONG_ARROW ? shop->BTN_ExtendArrowm
                                       : shop->BTN_MoreTurn) = b;
    }
    MakeButton(panel->transform(), "Close", {40, 40}, {-8, -8}, kRed, "X", 22,
               call(&ShopController::CloseShopButtonAction), {1, 1}, true);
    // The panel is switched off only after it has been filled; the controller gets the object
    // through ShopPanel.
    panel->gameObject()->SetActive(false);
    shop->ShopPanel = panel->gameObject();

    // The shop button, above the purse; it waits for the end of the introduction.
    RectTransform* point = Rect("ShopPoint", root, {1, 0}, {54, 54}, {-40, 160});
    shop->ShopPoint = point->gameObject();
    engine::Button* open = MakeButton(root, "ShopButton", {54, 54}, {-40, 160}, kOrange, "", 0,
                                      call(&ShopController::ShowShopButtonAction), {1, 0}, true);
    Picture(Rect("Icon", open->transform(), {0.5f, 0.5f}, {38, 38}, {-1, 0}), CartSprite());
    open->interactable = false;
    open->navigable = false;  // in play the keys aim; the focus keeps to the panels
    shop->ShopButton = open;
    shop->ShopObject = open->gameObject();

    // Coin tokens fly over the play and the shop, beneath the dialogs.
    engine::Canvas* tokens = engine::Canvas::Create("CoinTokenCanvas", 16);
    // The anchor is the canvas's lower left corner, so the target's coordinates count from there.
    RectTransform* dest =
        Rect("CoinDestinationPoint", tokens->transform(), {0, 0}, {4, 4}, {COIN_TARGET_X, COIN_TARGET_Y});
    shop->CoinDestinationPoint = dest->gameObject();
    shop->CoinTokenTemplate = CoinTokenTemplate();
    shop->worldToTokenSpace = [](Vector3 world) {
        // The camera is looked up at each call, not captured, so the function holds no pointer to
        // one that may have gone. Without a camera, the world position is taken as a screen
        // position.
        engine::Camera* cam = engine::Camera::main();
        Vector3 screen = cam ? cam->WorldToScreenPoint(world) : world;
        Vector2 c = engine::Canvas::ScreenToCanvas({screen.x, screen.y});
        return Vector3(c.x, c.y, 0);
    };
    // The win menu clears the tokens still flying here; each pays its coin as it goes.
    gameplay.CoinAttacher = dest->transform();
    // This comes last, when the buttons, label, panel and token fields of the controller have all
    // been set.
    shop->UpdateShop(true);
}

void GameSceneShop::BuildAdverts() {
    GameObject* obj = GameObject::Create("AdsController");
    AdSettings settings = AdSettings::Load();
    // A single service object fills both roles below, mobile adverts and the video network. It
    // gets the whole settings, while the controller gets its fields one by one, so a new setting
    // the controller needs must be copied here too.
    auto* service = obj->AddComponent<SubstituteAds>(settings);
    auto* ads = obj->AddComponent<AdsController>();
    ads->packageName = settings.packageName;
    ads->bannerID = settings.bannerID;
    ads->fullID = settings.fullID;
    ads->videoID = settings.videoID;
    ads->videoNetworkId = settings.videoNetworkId;
    ads->adsEnabled = settings.enabled();
    ads->mobileAds = service;
    ads->videoNetwork = service;
}
