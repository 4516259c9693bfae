// ShopController: the purse, the coin tokens, the sales and the panel's slides.
#include "game/scenes/ShopController.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUp.h"
#include "game/motion/CoinCloneController.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/GameSceneController.h"

using engine::Vector3;

namespace {

GameplayController* Play() {
    return Registered<GameplayController>::Get();
}

bool VideoAvailable() {
    return Registered<AdsController>::Get() && Registered<AdsController>::Get()->isVideoAvailable();
}

// A coin is paid to the shop of the scene, or straight into the store when that shop is gone
// (a token destroyed with its scene): either way it is committed once.
void PayCoin(const engine::Ref<ShopController>& shop, int coin) {
    if (shop) {
        shop->GiveCoin(coin);
        return;
    }
    ProgressStore::AddInt(ProgressStore::COIN_KEY, coin);
    ProgressStore::Commit();
}

}  // namespace

void ShopController::Awake() {
    Registered<ShopController>::Set(this);
    Registered<IShopController>::Set(this);
    CurrentCoin = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    UpdateShop(true);
}

void ShopController::OnDestroy() {
    Registered<ShopController>::Clear(this);
    Registered<IShopController>::Clear(this);
}

void ShopController::Update() {
    GameplayController* gc = Play();
    if (gc && !gc->gameStarted() && ShopObject && ShopPoint)
        ShopObject->transform().SetPosition(ShopPoint->transform().position());
    // The purse is also written by the win, the extra shots and the advert reward, and a video
    // becomes available when its load ends: the display follows both.
    bool video = VideoAvailable();
    if (video != _lastVideo || ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0) != CurrentCoin)
        UpdateShop(true);
    else if (IsShopPanelVisible())
        // The launcher goes on loading while the panel is open, so what a sale would give changes.
        UpdateButtons();
    // The panel has no place over the end of a game.
    if (gc && gc->gameEnded() && IsShopPanelUp()) HideShopPanel();
}

engine::Button* ShopController::PowerButton(int power) const {
    switch (power) {
        case POWERUP_RAINBOW:
            return BTN_Wild.get();
        case POWERUP_BOMB:
            return BTN_Bomb.get();
        case POWERUP_LONG_ARROW:
            return BTN_ExtendArrowm.get();
        case POWERUP_MORE_SHOTS:
            return BTN_MoreTurn.get();
        default:
            return nullptr;
    }
}

void ShopController::UpdateShop(bool updateButtonVisible) {
    bool video = VideoAvailable();
    _lastVideo = video;
    CurrentCoin = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    if (HUD_CoinCounter) {
        std::string text = std::to_string(CurrentCoin);
        if (HUD_CoinCounter->text != text) HUD_CoinCounter->text = text;
    }
    if (updateButtonVisible) UpdateButtons();
}

void ShopController::UpdateButtons() {
    bool video = _lastVideo;
    GameplayController* gc = Play();
    for (int power = 0; power < int(PRICES.size()); ++power) {
        engine::Button* b = PowerButton(power);
        if (!b) continue;
        // A sale that would give nothing (a third rainbow with both launcher bubbles special, a
        // second longer line) is not offered at any purse.
        bool useless = gc && !gc->CanPowerUp(power);
        b->interactable = !useless && (video || CurrentCoin >= PRICES[power]);
    }
}

void ShopController::GiveCoin(int coin) {
    // Added to the stored purse, not to the copy held here: another part of the scene may have
    // written the purse since it was read, and writing the copy back would undo that.
    CurrentCoin = ProgressStore::AddInt(ProgressStore::COIN_KEY, coin);
    ProgressStore::Commit();
    UpdateShop(true);
}

void ShopController::ChoosePower(int power) {
    // Refused before the price is looked at: a sale that would give nothing must not lead to
    // watching a video for the coins either.
    GameplayController* gc = Play();
    if (!gc || !gc->CanPowerUp(power)) return;
    CurrentCoin = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    int price = Price(power);
    if (CurrentCoin < price) {
        if (Registered<GameSceneController>::Get()) Registered<GameSceneController>::Get()->OpenNEC();
        return;
    }
    if (!gc->PowerUp(power)) return;
    CurrentCoin = ProgressStore::AddInt(ProgressStore::COIN_KEY, -price);
    ProgressStore::Commit();
    HideShopPanel();
    UpdateShop(true);
}

void ShopController::ShowShopButtonAction() {
    AudioClipManager::Play(SoundGame::sfxClick);
    Invoke("ShowShopPanel", 0, [this] { ShowShopPanel(); });
}

void ShopController::CloseShopButtonAction() {
    AudioClipManager::Play(SoundGame::sfxClick);
    Invoke("HideShopPanel", 0, [this] { HideShopPanel(); });
}

void ShopController::ShowShopPanel() {
    GameplayController* gc = Play();
    if (gc && (gc->gameEnded() || gc->gamePaused())) return;
    if (!ShopPanel) return;
    if (IsShopPanelVisible()) {
        HideShopPanel();
        return;
    }
    UpdateShop(true);
    engine::Transform& t = ShopPanel->transform();
    pos = t.position();
    t.SetPosition(pos + Vector3(slideOffset, 0, 0));
    if (blackImg) blackImg->SetActive(true);
    ShopPanel->SetActive(true);
    engine::Tween::Move(&t, pos, SLIDE_TIME);
}

void ShopController::HideShopPanel() {
    if (!ShopPanel || !IsShopPanelVisible() || _hiding) return;
    _hiding = true;
    engine::Transform& t = ShopPanel->transform();
    engine::Tween::Kill(&t);
    engine::Ref<ShopController> self(this);
    engine::Tween::Move(&t, pos + Vector3(slideOffset, 0, 0), SLIDE_TIME).OnComplete([self] {
        if (!self) return;
        self->_hiding = false;
        if (self->blackImg) self->blackImg->SetActive(false);
        if (self->ShopPanel) {
            self->ShopPanel->SetActive(false);
            self->ShopPanel->transform().SetPosition(self->pos);
        }
        if (self->ShopButton) self->ShopButton->interactable = true;
    });
}

void ShopController::ActiveShop() {
    if (ShopButton) ShopButton->interactable = true;
}

void ShopController::SpawnCoinAt(Vector3 position) {
    if (!CoinTokenTemplate || !CoinDestinationPoint) {
        // Nothing to watch fly: the coin is paid at once rather than never.
        GiveCoin(1);
        return;
    }
    engine::Transform* dest = &CoinDestinationPoint->transform();
    engine::GameObject* token = CoinTokenTemplate->Instantiate({}, 0, dest);
    token->SetName("coinClone");
    token->transform().SetPosition(worldToTokenSpace ? worldToTokenSpace(position) : position);
    auto* clone = token->GetComponent<CoinCloneController>();
    if (!clone) clone = token->AddComponent<CoinCloneController>();
    clone->targetPosition = dest;
    engine::Ref<ShopController> self(this);
    clone->payCoin = [self](int coin) { PayCoin(self, coin); };
    clone->StartMoving();
}

int ShopController::CoinsInFlight() const {
    if (!CoinDestinationPoint) return 0;
    int flying = 0;
    for (engine::Transform* t : CoinDestinationPoint->transform().children())
        if (auto* clone = t->gameObject()->GetComponent<CoinCloneController>(); clone && !clone->paid()) ++flying;
    return flying;
}

void ShopController::PayCoinsInFlight() {
    if (!CoinDestinationPoint) return;
    // A copy: a payment updates the shop, which must not change the list under the walk.
    std::vector<engine::Transform*> tokens = CoinDestinationPoint->transform().children();
    for (engine::Transform* t : tokens)
        if (auto* clone = t->gameObject()->GetComponent<CoinCloneController>()) clone->Pay();
}
