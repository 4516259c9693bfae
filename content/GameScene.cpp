// The game scene "GameSceneHybrid": the objects, their places and the values set on them.
#include "content/GameScene.h"

#include "content/BubbleArt.h"
#include "content/GameSceneAiming.h"
#include "content/GameSceneAudio.h"
#include "content/GameSceneDialogs.h"
#include "content/GameSceneHud.h"
#include "content/GameSceneShop.h"
#include "content/GameSceneTemplates.h"
#include "content/SceneBasics.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "game/board/BubbleTemplateManager.h"
#include "game/board/SpriteManager.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameplayController.h"
#include "game/motion/EffectController.h"
#include "game/motion/GameSceneRandomizeControl.h"
#include "game/motion/MovingQueue.h"
#include "game/motion/MultiResolution.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The position is local: under a parent it is an offset from that parent, and without one it is
// the place in the world.
GameObject* Node(const std::string& name, Vector3 at, engine::Transform* parent = nullptr) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform().SetLocalPosition(at);
    return obj;
}

void BuildCamera() {
    GameObject* camObj = Node("Main Camera", {0, 0, -10});
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographicSize = GameScene::VIEW_HALF_HEIGHT;
    cam->backgroundColor = {0.08f, 0.12f, 0.28f, 1};
    camObj->AddComponent<MovingQueue>();

    // The backdrop rides with the camera, so the introduction's pan always shows it whole.
    GameObject* back = Node("Backdrop", {0, 0, 30}, &camObj->transform());
    auto* r = back->AddComponent<engine::SpriteRenderer>();
    r->sprite = BubbleArt::Backdrop();
    r->size = {GameScene::VIEW_HALF_HEIGHT * 2 * 0.6f + 0.1f, GameScene::VIEW_HALF_HEIGHT * 2 + 0.1f};
    r->sortingOrder = -100;
    back->AddComponent<MultiResolution>();
    auto* pick = back->AddComponent<GameSceneRandomizeControl>();
    pick->imageBackground = r;
    for (int i = 0; i < BubbleArt::BACKDROPS; ++i) pick->spriteBackground.push_back(BubbleArt::Backdrop(i));

    // On a screen wider than the field the walls a shot bounces off stand in open water: a faint
    // line marks each. Just beyond the field's edges, so a screen of the field's own shape never
    // shows them; as high as the tallest screen's view.
    const float halfWidth = GameScene::VIEW_HALF_HEIGHT * 0.6f, line = 0.04f;
    // One pixel made at once: a texture painted later would hold up the scene's opening.
    const auto lineSprite = engine::Sprite::FromTexture(engine::Textures::Create("field_edge", 1, 1, {0xFFFFFFFFu}));
    for (float side : {-1.0f, 1.0f}) {
        GameObject* edge = Node(side < 0 ? "FieldEdgeLeft" : "FieldEdgeRight",
                                {side * (halfWidth + 0.01f + line / 2), 0, 29}, &camObj->transform());
        auto* e = edge->AddComponent<engine::SpriteRenderer>();
        e->sprite = lineSprite;
        e->color = {0.75f, 0.9f, 1.0f, 0.22f};
        e->size = {line, GameScene::VIEW_HALF_HEIGHT * 2 * 0.6f / engine::kMinAspect};
        e->sortingOrder = -99;
    }
}

void BuildTemplateManager(const GameSceneTemplates& t) {
    GameObject* obj = Node("BubbleTemplateManager", {});
    auto* m = obj->AddComponent<BubbleTemplateManager>();
    m->NormalBubbleTemplates = t.normal;
    m->SpecialBubbleTemplates = t.spreading;
    m->MonsterTemplates = t.monsters;
    m->BlackHoleTemplate = t.blackHole;
    m->TransarentTemplate = t.transparent;
    m->CoinTemplate = t.coin;
    m->LockersTemplates = t.lockers;
    m->DragonBubbleTemplates = t.dragons;
    m->SpecialTemplates = t.overlays;
    m->BombTemplate = t.bomb;
    m->RainbowTemplate = t.rainbow;
    m->starEffect = t.starEffect;
    m->fallingLeaves = t.fallingLeaves;
    m->cure = t.cure;
    m->ThunderEffectTemplate = t.thunderEffect;
    m->RocketFireTemplate = t.rocketFire;
    // Set here with the others: the manager registers itself only when it wakes, after the whole
    // scene is built, so no later builder can find it to hand it a template.
    m->LittleSquirrelTemplate = GameSceneShop::LittleSquirrelTemplate();

    auto* sprites = obj->AddComponent<SpriteManager>();
    for (int slot = 0; slot < 6; ++slot) sprites->BubbleSprites.push_back(BubbleArt::ColourBubble(slot));
    for (int slot = 0; slot < 6; ++slot) sprites->BubbleSprites.push_back(BubbleArt::SpreadingBubble(slot));
    sprites->BubbleSprites.push_back(BubbleArt::Locker(0));
    sprites->BubbleSprites.push_back(BubbleArt::Locker(1));
    sprites->BubbleSprites.push_back(BubbleArt::Transparent());
    sprites->BubbleSprites.push_back(BubbleArt::Coin());
    sprites->BubbleSprites.push_back(BubbleArt::Bomb());

    GameObject* fx = Node("EffectController", {});
    auto* effects = fx->AddComponent<EffectController>();
    effects->bubbleExplosion = t.bubbleExplosion;
    effects->bubbleBoom = t.bubbleBoom;
    effects->iceBreak = t.iceBreak;
}

void BuildGameplay(const GameSceneTemplates& t) {
    GameObject* root = Node("Gameplay", {});
    GameObject* loaded = Node("LoadedPosition", GameScene::LOADED_POSITION, &root->transform());
    GameObject* waiting = Node("WaitingPosition", GameScene::WAITING_POSITION, &root->transform());
    GameObject* attach = Node("BoardAttachPoint", {}, &root->transform());

    GameObject* base = Node("LauncherBase", GameScene::LOADED_POSITION + Vector3(0, 0, 0.2f), &root->transform());
    auto* baseArt = base->AddComponent<engine::SpriteRenderer>();
    baseArt->sprite = BubbleArt::Launcher();
    baseArt->sortingOrder = -10;

    GameObject* arrowObj = Node("ShootArrow", GameScene::LOADED_POSITION, &root->transform());
    auto* arrow = arrowObj->AddComponent<ArrowController>();

    GameObject* remainBoard =
        Node("BubbleRemainBoard", GameScene::WAITING_POSITION + Vector3(-0.62f, 0, 0), &root->transform());
    auto* remain = remainBoard->AddComponent<engine::TextMesh>();
    remain->fontSize = 48;
    remain->characterSize = 0.3f / 48.0f;
    remain->bold = true;
    remain->color = {1.0f, 0.95f, 0.75f, 1};
    // Between the screen's edge and the waiting bubble, clear of the power-up above it.
    remain->box = {0.8f, 0.42f};
    remain->shrinkToFit = true;

    auto* gc = root->AddComponent<GameplayController>();
    GameplaySceneParts parts;
    parts.BubbleTemplate = t.bubble;
    parts.LoadedPosition = &loaded->transform();
    parts.WaitingPosition = &waiting->transform();
    parts.ModePuzzleTemplate = t.puzzleBoard;
    parts.ModeEndlessTemplate = t.endlessBoard;
    parts.BoardAttachPoint = &attach->transform();
    parts._shootArrow = arrow;
    GameSceneAiming::Build(*gc, parts, *arrow, &loaded->transform(), &root->transform());
    parts.BubbleRemainBoard = remainBoard;
    parts.txtRemain = remain;
    GameSceneHud::Build(parts);

    GameSceneDialogs::Build(*gc, parts);
    gc->SetSceneParts(std::move(parts));
}

}  // namespace

void GameScene::Build() {
    const GameSceneTemplates& t = GameSceneTemplates::Get();
    BuildCamera();
    BuildTemplateManager(t);
    BuildGameplay(t);
    GameSceneAudio::Build();
    // Between the board and the launcher's row of buttons, clear of the shop button.
    SceneBasics::ProgressNotice({0, 215});
}
