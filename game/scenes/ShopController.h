// ShopController: the coin purse shown in the game scene, the coin tokens that fill it, and the
// shop: a panel that slides in from the right with the four power-ups for sale.
#pragma once
#include <array>
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "game/core/Registered.h"
#include "game/gameplay/IShopController.h"

class ShopController : public engine::Behaviour, public IShopController {
public:
    // Reached through Registered<ShopController> while its scene runs.

    // Prices by power-up index: rainbow, bomb, longer aiming line, five more shots.
    static constexpr std::array<int, 4> PRICES{10, 15, 20, 20};
    static constexpr float SLIDE_TIME = 0.3f;
    static int Price(int power) { return power >= 0 && power < int(PRICES.size()) ? PRICES[power] : 0; }

    int CurrentCoin = 0;

    // Set in the scene.
    engine::Ref<engine::Button> BTN_Wild, BTN_Bomb, BTN_ExtendArrowm, BTN_MoreTurn;
    engine::Ref<engine::Text> HUD_CoinCounter;
    engine::PrefabRef CoinTokenTemplate;
    engine::Ref<engine::GameObject> CoinDestinationPoint;
    engine::Ref<engine::GameObject> ShopObject, ShopPoint;
    engine::Ref<engine::GameObject> ShopPanel;
    engine::Ref<engine::Button> ShopButton;
    engine::Ref<engine::GameObject> blackImg;
    engine::Vector3 pos{};  // the panel's resting place, taken when it opens
    // How far right of its resting place the panel waits off screen, in the panel's world units.
    float slideOffset = 5.0f;
    // Converts a world position (a bubble's) into the destination point's space; null: same space.
    std::function<engine::Vector3(engine::Vector3)> worldToTokenSpace;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateShop(bool updateButtonVisible);
    void GiveCoin(int coin);
    void ChoosePower(int power);
    void ShowShopButtonAction();
    void CloseShopButtonAction();
    void ShowShopPanel();
    void HideShopPanel();
    void ActiveShop() override;
    void SpawnCoinAt(engine::Vector3 position) override;
    int CoinsInFlight() const override;
    void PayCoinsInFlight() override;
    bool IsShopPanelVisible() const override { return ShopPanel && ShopPanel->activeSelf(); }
    // Open and not on its way out: what the back key closes.
    bool IsShopPanelUp() const { return IsShopPanelVisible() && !_hiding; }

private:
    engine::Button* PowerButton(int power) const;
    // Which power-ups can be bought, by the purse and the video of the last UpdateShop.
    void UpdateButtons();
    bool _hiding = false;
    bool _lastVideo = false;
};
