// GameSceneAiming: places and sizes of the aiming and swap areas, and the arrow's parts.
#include "content/GameSceneAiming.h"

#include "content/EffectsArt.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/SubstituteAds.h"
#include "engine/BoxCollider2D.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameplayController.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The areas sit well in front of the bubbles (nearer the camera), so the point query finds an area
// first wherever a bubble lies under it.
constexpr float kAreaDepth = -5.0f;

engine::BoxCollider2D* Area(const char* name, engine::Transform* parent, float left, float bottom, float right,
                            float top) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform().SetLocalPosition({(left + right) * 0.5f, (bottom + top) * 0.5f, kAreaDepth});
    auto* box = obj->AddComponent<engine::BoxCollider2D>();
    box->size = {right - left, top - bottom};
    box->isTrigger = true;
    return box;
}

}  // namespace

void GameSceneAiming::Build(GameplayController& gc, GameplaySceneParts& gameplay, ArrowController& arrow,
                            engine::Transform* loadedPosition, engine::Transform* parent) {
    // Everything above the launcher aims; a release below it cancels. The area is wider than any
    // screen: the walls, not the area, bound the sides.
    const float launcherTop = GameScene::LOADED_POSITION.y + 0.3f;
    gameplay.touchableArea =
        Area("TouchableArea", parent, -10.0f, launcherTop, 10.0f, GameScene::VIEW_HALF_HEIGHT + 1.0f);
    // The strip round both launcher bubbles swaps them. It ends above the advert banner's strip at
    // the bottom edge, so a press on the banner is never a swap.
    const float bannerTop =
        -GameScene::VIEW_HALF_HEIGHT + SubstituteAds::BANNER_HEIGHT / kScreenSize.y * 2 * GameScene::VIEW_HALF_HEIGHT;
    gameplay.swapBubbleArea = Area("SwapBubbleArea", parent, GameScene::WAITING_POSITION.x - 0.5f, bannerTop,
                                   GameScene::LOADED_POSITION.x + 0.4f, launcherTop);

    GameObject* parts = GameObject::Create("ArrowParts", arrow.transform());
    parts->transform().SetLocalPosition({0, 0, -0.3f});
    GameObject* extender = GameObject::Create("Extender", &parts->transform());
    parts->SetActive(false);

    arrow.lengthNormal = DOTS_NORMAL;
    arrow.LimitLevel = LIMIT_LEVEL;
    arrow.DotObject = EffectsArt::DotTemplate();
    arrow.colorPack.clear();
    for (int i = 0; i < 8; ++i) arrow.colorPack.push_back(EffectsArt::Dot(i));
    for (int slot = 0; slot < 6; ++slot) arrow.symbolPack.push_back(EffectsArt::SymbolDot(slot));
    arrow.partsContainer = parts;
    arrow.extender = extender;
    arrow.startPoint = loadedPosition;
    arrow.gameplayController = &gc;
    arrow.transform()->SetLocalEulerAngles({0, 0, 90});
}
