#include "content/LevelMapScene.h"

#include <algorithm>
#include <string>

#include "content/MapArt.h"
#include "content/SceneBasics.h"
#include "content/Scenes.h"
#include "content/TransitionScene.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/AnimationClip.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "game/motion/MovingQueue.h"
#include "game/motion/ParallaxScrolling.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SelectLevel.h"

using namespace WidgetKit;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

// The press squash of a level button, which keeps the button round on the widened map canvas.
engine::AnimationClip MapButtonEffectClip() {
    // The original clip is kept in its own copy, which the new function captures by value. Calling
    // c.apply from inside itself instead would recurse without end.
    engine::AnimationClip squash = ButtonEffectClip();
    engine::AnimationClip c = squash;
    c.apply = [squash](GameObject& obj, float t) {
        squash.apply(obj, t);
        Transform* parent = obj.transform().parent();
        float k = parent ? parent->localScale().x : 1;
        engine::Vector3 s = obj.transform().localScale();
        // The parent's x scale is divided out after the squash has set the scale. Under a parent
        // widened to 1.25, a squash of 0.9 is stored as 0.72, which shows as 0.9 again. A missing
        // parent counts as 1, and a zero scale skips the division.
        obj.transform().SetLocalScale({k != 0 ? s.x / k : s.x, s.y, 1});
    };
    return c;
}

SelectLevel* LevelButton(Transform* map, int level, const engine::Ref<SelectLevel>* /*unused*/ = nullptr) {
    int region = (level - 1) / MapArt::LEVELS_PER_REGION;
    Vector2 at = MapArt::ButtonPlace(level);
    float size = LevelMapScene::BUTTON_SIZE;
    RectTransform* rt = Rect("Level" + std::to_string(level), map, {0, 0}, {size, size}, at);
    engine::Image* plate = Picture(rt, MapArt::LevelButton(region, true), Color::white(), true);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    // A locked button has its own grey picture; the control only stops answering. It answers from
    // when the map builder has found the level open.
    button->disabledColor = Color::white();
    button->interactable = false;
    auto* anim = rt->gameObject()->AddComponent<engine::Animation>();
    anim->AddClip(MapButtonEffectClip());
    anim->playAutomatically = false;

    auto* select = rt->gameObject()->AddComponent<SelectLevel>();
    select->button = button;
    select->buttonEffect = anim;
    engine::Ref<SelectLevel> ref(select);
    button->onClick.AddListener([ref] {
        if (ref) ref->Select();
    });

    // The locked look: a grey plate under the padlock, shown over the open plate.
    RectTransform* lock = Rect("Padlock", rt->transform(), {0.5f, 0.5f}, {size, size}, {0, 0});
    Picture(lock, MapArt::LevelButton(region, false));
    Picture(Rect("Lock", lock->transform(), {0.5f, 0.5f}, {30, 30}, {0, 1}), MapArt::Padlock());
    select->Padlock = lock->gameObject();
    AddButtonLooks(button, {size, size}, true);
    (void)plate;

    RectTransform* number = Rect("MapName", rt->transform(), {0.5f, 0.5f}, {size, 36}, {0, 2});
    select->MapName = BoldText(number->transform(), level >= 100 ? 22 : 26, Color::white(), TextAnchor::MiddleCenter);

    RectTransform* stars = Rect("StarContainer", rt->transform(), {0.5f, 0.5f}, {66, 22}, {0, -34});
    for (int i = 0; i < 3; ++i) {
        Vector2 p{(i - 1) * 20.0f, i == 1 ? -3.0f : 0.0f};
        Picture(Rect("Socket", stars->transform(), {0.5f, 0.5f}, {22, 22}, p), StarSprite(false));
        RectTransform* lit = Rect("Star" + std::to_string(i), stars->transform(), {0.5f, 0.5f}, {22, 22}, p);
        Picture(lit, StarSprite(true));
        select->Stars.push_back(lit->gameObject());
    }
    select->StarContainer = stars->gameObject();
    return select;
}

// Puts two clouds over every third region, counted from 0. They start on opposite sides and drift
// in opposite directions; those of the topmost region are nearly opaque.
void MapClouds(Transform* map) {
    for (int region : {2, 5, 8, 11}) {
        for (int i = 0; i < 2; ++i) {
            float y = region * MapArt::REGION_HEIGHT + 200 + i * 380;
            RectTransform* rt = Rect("Cloud", map, {0.5f, 0}, {130, 65}, {i ? 150.0f : -120.0f, y});
            Picture(rt, MapArt::Cloud(), Color(1, 1, 1, region == 11 ? 0.95f : 0.6f));
            auto* p = rt->gameObject()->AddComponent<ParallaxScrolling>();
            p->Velocity = {i ? -10.0f : 12.0f, 0};
            p->VerticalLimit = {-320, 320};
        }
    }
}

// The map's cover is the loading picture, so the way in from the loading screen has no seam and no
// black: it stays until the map is built, then the map shows through it. It takes every press
// while it is up, so nothing on the map answers before it is shown.
GameObject* MapCover() {
    // The map is drawn beneath its cover: its first drawing (the regions' window-sized copies, the
    // texts) then falls in a covered frame of its own, not in the first frame of the reveal.
    return TransitionScene::LoadingCover("FadeInScene", LevelMapScene::REVEAL_TIME,
                                         TransitionScene::Under::DrawnAndHeld);
}

void PlayDialog(LevelSelectController& ctl) {
    engine::Canvas* canvas = engine::Canvas::Create("DialogCanvas", 20);
    RectTransform* dim = Rect("ConfirmPlayMenu", canvas->transform(), {0.5f, 0.5f}, kScreenSize, {0, 0});
    dim->Stretch();
    Picture(dim, nullptr, Color(0.02f, 0.03f, 0.12f, 0.62f), true);
    dim->gameObject()->SetActive(false);
    ctl.ConfirmPlayMenu = dim->gameObject();

    Dialog d = MakeDialog(dim->transform(), "ConfirmPlayPopup", {350, 400}, "Level: 1", kOrange);
    ctl.ConfirmPlayPopup = d.root;
    ctl.LevelText = d.title;
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 84.0f, y = i == 1 ? 124.0f : 110.0f, s = i == 1 ? 80.0f : 66.0f;
        Picture(Rect("StarSlot" + std::to_string(i), d.body, {0.5f, 0.5f}, {s, s}, {x, y}), StarSprite(false));
        RectTransform* star = Rect("Star" + std::to_string(i), d.body, {0.5f, 0.5f}, {s, s}, {x, y});
        Picture(star, StarSprite(true));
        ctl.HighestStars.push_back(star->gameObject());
    }
    BodyText(d.body, "BestCaption", {0, 52}, "Best score", 18, {0.6f, 0.4f, 0.25f});
    ctl.HighScoreText = BodyText(d.body, "HighScoreText", {0, 24}, "0", 30);
    ctl.HighScoreText->shrinkToFit = true;
    ctl.ObjectiveText = Label(d.body, "ObjectiveText", {320, 64}, {0, -40}, "", 21, {0.42f, 0.24f, 0.12f},
                              TextAnchor::MiddleCenter, {1, 1, 1, 0});
    engine::Ref<LevelSelectController> ref(&ctl);
    ctl.PlayButton = MakeButton(d.body, "PlayButton", {210, 66}, {0, -130}, kGreen, "Play", 32, [ref] {
        if (ref) ref->PlayGame();
    });
    ctl.PlayButton->firstFocus = true;
    engine::Button* close = MakeButton(
        d.body, "CloseButton", {52, 52}, {-2, -2}, kRed, "", 0,
        [ref] {
            if (ref) ref->ClosePlayDialog();
        },
        {1, 1}, true);
    Picture(Rect("Icon", close->transform(), {0.5f, 0.5f}, {22, 22}, {0, 1}), MapArt::CloseCross());
    d.root->SetActive(true);  // the menu around it shows and hides the dialog
}

}  // namespace

void LevelMapScene::Build() {
    SceneBasics::Build({0.3f, 0.55f, 0.3f, 1});
    auto* ctl = GameObject::Create("LevelSelectController")->AddComponent<LevelSelectController>();
    auto* loader = ctl->gameObject()->AddComponent<BranchPairSetup>();
    ctl->mapLoader = loader;
    ctl->ICON_OFFSET = ICON_OFFSET;

    engine::Canvas* canvas = engine::Canvas::Create("MapRootCanvas", 0);
    RectTransform* view = Rect("ScrollView", canvas->transform(), {0.5f, 0.5f}, kScreenSize, {0, 0});
    view->Stretch();
    Picture(view, nullptr, Color(0, 0, 0, 0), true);
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // The content hangs from the view's bottom by its bottom edge; scrolling up lowers it.
    RectTransform* content =
        Rect("Map", view->transform(), {0.5f, 0}, {MapArt::MAP_WIDTH, MapArt::MAP_HEIGHT}, {0, 0}, {0.5f, 0});
    scroll->content = content;
    ctl->sr = scroll;
    ctl->rt = content;

    RectTransform* map =
        Rect("MapCanvas", content->transform(), {0.5f, 0}, {MapArt::MAP_WIDTH, MapArt::MAP_HEIGHT}, {0, 0}, {0.5f, 0});
    ctl->MapCanvas = map;
    for (int r = 0; r < MapArt::REGIONS; ++r) {
        RectTransform* region =
            Rect("Region" + std::to_string(r + 1), map->transform(), {0.5f, 0},
                 {MapArt::MAP_WIDTH + 2, MapArt::REGION_HEIGHT + 2}, {0, r * MapArt::REGION_HEIGHT - 1}, {0.5f, 0});
        Picture(region, MapArt::Region(r), Color::white(), true);
    }
    // Past either end, where a drag stretches the view beyond the map, the land goes on.
    Picture(Rect("BelowFirstLevel", map->transform(), {0.5f, 0}, {MapArt::MAP_WIDTH + 2, MapArt::BEYOND_END + 2},
                 {0, -MapArt::BEYOND_END + 1}, {0.5f, 0}),
            MapArt::BelowFirstLevel(), Color::white(), true);
    Picture(Rect("AboveLastLevel", map->transform(), {0.5f, 0}, {MapArt::MAP_WIDTH + 2, MapArt::BEYOND_END + 2},
                 {0, MapArt::MAP_HEIGHT - 1}, {0.5f, 0}),
            MapArt::AboveLastLevel(), Color::white(), true);
    MapClouds(map->transform());
    for (int level = 1; level <= BranchPairSetup::MAXLEVEL; ++level)
        loader->ButtonList.push_back(LevelButton(map->transform(), level));

    RectTransform* icon = Rect("SquirrelIcon", map->transform(), {0, 0}, {58, 68}, {0, 0}, {0.5f, 0});
    Picture(icon, MapArt::SquirrelIcon());
    icon->gameObject()->AddComponent<MovingQueue>();
    ctl->SquirrelIcon = icon->gameObject();

    // Over the map: the back button.
    engine::Canvas* ui = engine::Canvas::Create("MapUiCanvas", 10);
    engine::Ref<LevelSelectController> ref(ctl);
    engine::Button* back = MakeButton(
        ui->transform(), "BackButton", {60, 60}, {44, -44}, kBlue, "", 0,
        [ref] {
            if (ref) ref->BackToHomeScene();
        },
        {0, 1}, true);
    back->GetComponent<engine::Animation>()->AddClip(ButtonEffectClip("ButtonEffect100"));
    Picture(Rect("Icon", back->transform(), {0.5f, 0.5f}, {28, 28}, {-1, 1}), MapArt::BackArrow());
    ctl->BackButton = back->gameObject();

    PlayDialog(*ctl);
    // The map is covered until it is built; the fade-in uncovers it.
    ctl->FadeInScene = MapCover();
    // Beside the back button, along the top edge.
    SceneBasics::ProgressNotice({40, kScreenSize.y - 44});
}
