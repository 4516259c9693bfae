// GameSceneController: the start of the game scene, its fades, the pause toggle, the back key, the
// end-of-game buttons and the three offers with their opening and closing motions.
#include "game/scenes/GameSceneController.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/MapRequests.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/motion/DialogMotion.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SceneNames.h"
#include "game/scenes/SettingsScreen.h"
#include "game/scenes/ShopController.h"

using engine::Vector3;

namespace {
const GlobalReset kReset{[] {
    GameSceneController::CountGamePlay = 0;
    GameSceneController::needShowFade = false;
}};

// Silent while there is no audio player (scenes built without one).
void PlayClick() {
    AudioClipManager::Play(SoundGame::sfxClick);
}

void PlayButtonEffect(engine::Component* button) {
    if (!button) return;
    if (auto* anim = button->gameObject()->GetComponent<engine::Animation>()) anim->Play("ButtonEffect");
}

void SetActive(engine::Ref<engine::GameObject>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

bool Visible(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeSelf();
}

AdsController* Ads() {
    return Registered<AdsController>::Get();
}

bool VideoAvailable() {
    return Ads() && Ads()->isVideoAvailable();
}

void RefreshShop() {
    if (Registered<ShopController>::Get()) Registered<ShopController>::Get()->UpdateShop(true);
}

}  // namespace

void GameSceneController::Awake() {
    Registered<IGameSceneController>::Set(this);
}

void GameSceneController::OnDestroy() {
    Registered<GameSceneController>::Clear(this);
    Registered<IGameSceneController>::Clear(this);
}

void GameSceneController::Start() {
    Registered<GameSceneController>::Set(this);
    CountGamePlay += 1;
    SetActive(FadeObject, true);
    if (AudioClipManager* audio = Registered<AudioClipManager>::Get()) audio->PlayMusic(MusicGame::gameMusic);
    StartRoutine(StartGameNextFrame());
    // A walk asked for by an earlier win is dropped unless the player went to the map first.
    MapRequests::NewUnlockedLevel = -1;
    MapRequests::needUpdateMoveSquirrelIcon = false;
    if (Ads()) {
        Ads()->ShowBanner();
        // The store page the rating link opens is the adverts settings' to say.
        if (!Ads()->packageName.empty()) packageName = Ads()->packageName;
    }

    if (engine::Camera* cam = engine::Camera::main()) {
        float x = cam->designHalfWidth();
        IBubbleBoard::Field.LeftWall = 0.1f - x;
        IBubbleBoard::Field.RightWall = x - 0.1f;
    }
}

engine::Routine GameSceneController::StartGameNextFrame() {
    co_await engine::NextFrame();
    if (!gamePlayController) co_return;
    gamePlayController->StartGame();
    gamePlayController->UpdateLevelLabels();
}

void GameSceneController::Update() {
    ShowHelpCardIfNew();
    if (needShowFade) {
        needShowFade = false;
        if (FadeObject)
            if (auto* anim = FadeObject->GetComponent<engine::Animation>()) anim->Play("FadeOut");
    }
    // Behind the open pause menu only the cat and the trapped bird move, dimmed: the scene is idle
    // there, and fewer of its pictures are drawn (play itself still steps 60 times a second, and
    // stands still). The menu opening or closing, or a finger or the mouse button down, brings
    // every picture back.
    const bool still =
        IsUp(PauseMenu) && _pauseMenuOpened && !engine::Input::GetMouseButton(0) && engine::Input::touchCount() == 0;
    engine::Engine::Current().SetIdle(still);
}

// Held back until play begins, so the card comes over the board it speaks of, after the camera's
// glide; play waits under it as it does under the pause menu.
void GameSceneController::ShowHelpCardIfNew() {
    GameplayController* gc = gamePlayController.get();
    if (_helpLookedFor || !gc || !gc->IsPlaying() || gc->gamePaused() || AnyDialogShown()) return;
    _helpLookedFor = true;
    if (!GlobalData::helpCards || GlobalData::gameMode != PUZZLE_MODE || !HelpCard) return;
    const HelpCards::Card* card = HelpCards::ForLevel(GlobalData::GetCurrentLevel());
    if (!card || HelpCards::Seen(*card)) return;
    _helpShown = card;
    if (DressHelpCard) DressHelpCard(*card);
    gc->SetGamePaused(true);
    OpenDialog(HelpCard.get());
}

void GameSceneController::CloseHelpCard() {
    if (!_helpShown) return;
    PlayClick();
    HelpCards::MarkSeen(*_helpShown);
    _helpShown = nullptr;
    engine::Ref<GameSceneController> self(this);
    CloseDialog(HelpCard.get(), [self] {
        if (!self) return;
        SetActive(self->PopupBackground, false);
        if (self->gamePlayController) self->gamePlayController->SetGamePaused(false);
    });
}

void GameSceneController::ShowGameScene() {
    if (!FadeObject) return;
    FadeObject->SetActive(true);
    if (auto* anim = FadeObject->GetComponent<engine::Animation>()) anim->Play("FadeIn");
}

void GameSceneController::OpenDialog(engine::GameObject* dialog, std::function<void()> opened) {
    SetActive(PopupBackground, true);
    DialogMotion::Open(dialog, std::move(opened));
}

void GameSceneController::CloseDialog(engine::GameObject* dialog, std::function<void()> then) {
    if (!dialog) {
        if (then) then();
        return;
    }
    engine::Ref<engine::GameObject> keep(dialog);
    if (std::find(_closingDialogs.begin(), _closingDialogs.end(), keep) != _closingDialogs.end()) return;
    _closingDialogs.push_back(keep);
    engine::Ref<GameSceneController> self(this);
    DialogMotion::Close(dialog, [self, keep, then = std::move(then)] {
        if (self) std::erase(self->_closingDialogs, keep);
        if (then) then();
    });
}

bool GameSceneController::IsUp(const engine::Ref<engine::GameObject>& dialog) const {
    return Visible(dialog) &&
           std::find(_closingDialogs.begin(), _closingDialogs.end(), dialog) == _closingDialogs.end();
}

bool GameSceneController::AnyDialogShown() const {
    for (const auto* d : {&PauseMenu, &WinMenu, &LoseMenu, &RateMenu, &OutOfBubble, &NECoins, &HelpCard})
        if (Visible(*d)) return true;
    return false;
}

// Pause and the back key.

void GameSceneController::PauseButtonAction() {
    PlayClick();
    PlayButtonEffect(PauseButton.get());
    Invoke("PauseGame", PAUSE_BUTTON_DELAY, [this] { PauseGame(); });
}

void GameSceneController::ResumeButtonAction() {
    PlayClick();
    PlayButtonEffect(ResumeButton.get());
    Invoke("PauseGame", BUTTON_DELAY, [this] { PauseGame(); });
}

void GameSceneController::Button_Restart() {
    PlayClick();
    PlayButtonEffect(RestartButton.get());
    Invoke("RestartLevel", BUTTON_DELAY, [this] { RestartLevel(); });
}

void GameSceneController::SetPauseButtonUsable(bool usable) {
    if (PauseButton) PauseButton->interactable = usable;
}

void GameSceneController::PauseGame() {
    GameplayController* gc = gamePlayController.get();
    if (!gc || gc->gameEnded()) return;
    if (gc->gamePaused()) {
        // Play held by another dialog (the power-up panel, the out-of-shots offer) is that
        // dialog's to release: resuming here would run play beneath it.
        if (!Visible(PauseMenu)) return;
        engine::Ref<GameSceneController> self(this);
        CloseDialog(PauseMenu.get(), [self] {
            if (!self) return;
            if (self->gamePlayController) self->gamePlayController->SetGamePaused(false);
            SetActive(self->PopupBackground, false);
            self->SetPauseButtonUsable(true);
        });
    } else {
        gc->SetGamePaused(true);
        _pauseMenuOpened = false;
        engine::Ref<GameSceneController> self(this);
        OpenDialog(PauseMenu.get(), [self] {
            if (self) self->_pauseMenuOpened = true;
        });
        SetPauseButtonUsable(false);
    }
}

namespace {
// The back key stands for a button only where the player could press it.
void Press(const engine::Ref<engine::Button>& button) {
    if (button && button->interactable && button->gameObject()->activeInHierarchy()) button->onClick.Invoke();
}
}  // namespace

void GameSceneController::OnApplicationPause(bool paused) {
    GameplayController* gc = gamePlayController.get();
    if (!paused || !gc || !gc->gameStarted() || gc->gameEnded() || gc->gamePaused() || AnyDialogShown()) return;
    // Only when the pause button itself would act, and not a second time after its own press.
    if ((PauseButton && !PauseButton->interactable) || IsInvoking("PauseGame")) return;
    PauseGame();
}

void GameSceneController::UpdateBackClick() {
    if (AdOverlay::TakesBackKey(engine::Time::frameCount())) return;
    // The settings dialog over the pause menu answers the key itself.
    if (SettingsScreen::TakesBackKey(engine::Time::frameCount())) return;
    ShopController* shop = Registered<ShopController>::Get();
    // Topmost first, in the order the menu canvas draws them; the power-up panel lies beneath it.
    // A dialog that is up takes the key even where it has no control for it.
    if (IsUp(HelpCard)) {
        CloseHelpCard();
    } else if (IsUp(NECoins)) {
        CloseNEC();
    } else if (IsUp(OutOfBubble)) {
        CloseOutOfBubble();
    } else if (IsUp(RateMenu)) {
        HideRateMenu();
    } else if (IsUp(LoseMenu)) {
        Press(btnLoseHome);
    } else if (IsUp(WinMenu)) {
        Press(btnWinHome);
    } else if (IsUp(PauseMenu)) {
        PauseGame();
    } else if (shop && shop->IsShopPanelVisible()) {
        // Sliding out already, it still takes the key.
        shop->HideShopPanel();
    } else if (powerUpPanel && powerUpPanel->PowerUpSelectPanel && powerUpPanel->PowerUpSelectPanel->activeSelf()) {
        powerUpPanel->HidePowerPanel();
    } else if (!AnyDialogShown()) {
        // Only in play; a dialog on its way out still holds the key.
        GameplayController* gc = gamePlayController.get();
        if (gc && gc->gameStarted() && !gc->gameEnded() && !gc->gamePaused()) PauseGame();
    }
}

// The end of a game.

void GameSceneController::DoAction(int index) {
    PlayClick();
    WaitToShowInterstitial(index);
}

void GameSceneController::WaitToShowInterstitial(int index) {
    if (Ads() && !(gamePlayController && gamePlayController->isRated())) Ads()->ShowInterstitial();
    switch (index) {
        case NEXT_LEVEL:
            // Endless play continues on a board lifted by the continue boost.
            NextLevel(GlobalData::gameMode == ENDLESS_MODE ? GameplayController::ENDLESS_CONTINUE_BOARD_BOOST : 0);
            break;
        case RESTART:
            RestartLevel();
            break;
        case HOME:
            GoToHomeScene();
            break;
        default:
            break;
    }
}

void GameSceneController::NextLevel(float boardBoost) {
    if (GlobalData::gameMode == PUZZLE_MODE) {
        LevelSelectController::ShowPlayDialog(GlobalData::GetCurrentLevel() + 1);
        GoToHomeScene();
        return;
    }
    SetActive(PopupBackground, false);
    SetActive(WinMenu, false);
    SetActive(LoseMenu, false);
    if (gamePlayController) gamePlayController->ContinuePlayEndless(boardBoost);
}

void GameSceneController::RestartLevel() {
    if (GlobalData::gameMode == ENDLESS_MODE) {
        GlobalData::SetCurrentLevel(1);
        LoadingSceneController::AsyncLoadScene(SceneNames::GAME, false);
    } else {
        LoadingSceneController::AsyncLoadScene(SceneNames::GAME, true);
    }
}

void GameSceneController::GoToHomeScene() {
    needShowFade = true;
    BranchPairSetup::ResetAllValue();
    engine::Engine::Current().scenes().LoadScene(GlobalData::gameMode == PUZZLE_MODE ? SceneNames::LEVEL_SELECT
                                                                                     : SceneNames::HOME);
}

// The rating offer.

void GameSceneController::ShowRateMenu(engine::Routine routine) {
    queuedRoutine = std::move(routine);
    SetActive(RateMenu, true);
    SetActive(PopupBackground, true);
}

void GameSceneController::ShowRate() {
    if (packageName.empty())
        engine::Debug::Log("No rate link available!");
    else
        engine::Engine::Current().OpenURL(RATE_ADDRESS + packageName);
    if (gamePlayController) gamePlayController->MarkRated();
    ProgressStore::WriteBool(ProgressStore::RATED_KEY, true);
    ProgressStore::Commit();
    HideRateMenu();
}

void GameSceneController::HideRateMenu() {
    SetActive(RateMenu, false);
    if (queuedRoutine) StartRoutine(std::move(queuedRoutine));
}

// The out-of-shots offer and the not-enough-coins notice.

void GameSceneController::OpenOutOfBubble() {
    bool video = VideoAvailable();
    SetActive(btnBuy, !video);
    SetActive(btnWatch, video);
    OpenDialog(OutOfBubble.get());
}

void GameSceneController::BuyExtralBubble() {
    PlayClick();
    int coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    if (coins < EXTRA_SHOTS_PRICE) {
        OpenNEC();
        return;
    }
    AddExtraShoot(EXTRA_SHOTS);
    ProgressStore::AddInt(ProgressStore::COIN_KEY, -EXTRA_SHOTS_PRICE);
    ProgressStore::Commit();
    RefreshShop();
    CloseOutOfBubble();
}

void GameSceneController::AddExtraShoot(int count) {
    if (gamePlayController) gamePlayController->AddShots(count);
}

void GameSceneController::PlayVideo() {
    PlayClick();
    if (Ads()) Ads()->PlayVideo();
}

void GameSceneController::CloseOutOfBubble() {
    engine::Ref<GameSceneController> self(this);
    CloseDialog(OutOfBubble.get(), [self] {
        if (!self) return;
        SetActive(self->PopupBackground, false);
        if (self->gamePlayController) self->gamePlayController->CheckLose();
    });
}

void GameSceneController::OpenNEC() {
    SetActive(btnWatchNE, VideoAvailable());
    OpenDialog(NECoins.get());
}

void GameSceneController::CloseNEC() {
    engine::Ref<GameSceneController> self(this);
    CloseDialog(NECoins.get(), [self] {
        // Opened over the out-of-shots offer, the notice leaves the offer dimmed behind.
        if (self && !self->AnyDialogShown()) SetActive(self->PopupBackground, false);
    });
}
