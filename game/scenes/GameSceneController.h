// GameSceneController: runs the game scene around the play: starts the game a frame after the scene
// opens, fades the scene, and owns the pause menu, the rating offer, the out-of-shots offer, the
// not-enough-coins notice and the buttons of the win and lose menus.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/IGameSceneController.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/HelpCards.h"

class GameSceneController : public engine::Behaviour, public IGameSceneController {
public:
    static inline int CountGamePlay = 0;
    static inline bool needShowFade = false;

    static constexpr int EXTRA_SHOTS_PRICE = 20;
    static constexpr int EXTRA_SHOTS = 5;
    static constexpr const char* RATE_ADDRESS = "market://details?id=";

    // Set in the scene.
    engine::Ref<GameplayController> gamePlayController;
    engine::Ref<engine::GameObject> FadeObject;
    engine::Ref<engine::GameObject> PauseMenu;
    engine::Ref<engine::GameObject> WinMenu;
    engine::Ref<engine::GameObject> LoseMenu;
    engine::Ref<engine::GameObject> RateMenu;
    engine::Ref<engine::GameObject> OutOfBubble;
    engine::Ref<engine::GameObject> NECoins;
    // The card a level opens with the first time it is played (HelpCards), and the scene's hand
    // that puts the card's words and pictures on it before it opens.
    engine::Ref<engine::GameObject> HelpCard;
    std::function<void(const HelpCards::Card&)> DressHelpCard;
    engine::Ref<engine::Button> PauseButton;
    engine::Ref<engine::Button> ResumeButton;
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::GameObject> PopupBackground;
    engine::Ref<engine::GameObject> btnBuy;
    engine::Ref<engine::GameObject> btnWatch;
    engine::Ref<engine::GameObject> btnWatchNE;
    // The Home buttons of the win and lose menus, which the back key stands for on those menus.
    engine::Ref<engine::Button> btnWinHome;
    engine::Ref<engine::Button> btnLoseHome;
    // The power-up panel, the one dialog outside the menus; the back key closes it too.
    engine::Ref<PowerUpController> powerUpPanel;
    // The store identifier the rating link points at; it belongs to the adverts settings, which
    // this scene holds until the adverts controller exists.
    std::string packageName;

    engine::Routine queuedRoutine;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Minimizing the window during play pauses the game the way the pause button does; coming
    // back leaves it paused until the player resumes.
    void OnApplicationPause(bool paused) override;

    // What the end-of-game buttons ask DoAction for; the values are the indices the menus pass.
    enum MenuAction : int { NEXT_LEVEL = 0, RESTART = 1, HOME = 2 };

    // Buttons.
    void PauseButtonAction();
    void ResumeButtonAction();
    void Button_Restart();
    void DoAction(int index);
    void ShowRate();
    void HideRateMenu();
    void BuyExtralBubble();
    void PlayVideo();
    void CloseOutOfBubble();
    void CloseNEC();
    void CloseHelpCard();

    // Called by the play and by other parts of the scene.
    void ShowGameScene() override;
    // The back key, in play or not: answers for the topmost dialog, or toggles the pause in play.
    void UpdateBackClick() override;
    void PauseGame() override;
    void SetPauseButtonUsable(bool usable) override;
    engine::GameObject* WinMenuObject() override { return WinMenu.get(); }
    engine::GameObject* LoseMenuObject() override { return LoseMenu.get(); }
    engine::GameObject* PopupBackgroundObject() override { return PopupBackground.get(); }
    void ShowRateMenu(engine::Routine routine) override;
    void OpenOutOfBubble() override;
    void OpenNEC();
    void AddExtraShoot(int count);
    void NextLevel(float boardBoost);
    void RestartLevel();
    void GoToHomeScene();

    // Seconds from a button press to its action.
    static constexpr float BUTTON_DELAY = 0.3f;
    static constexpr float PAUSE_BUTTON_DELAY = 0.1f;

private:
    engine::Routine StartGameNextFrame();
    void WaitToShowInterstitial(int index);
    // The opening and closing motions of the dialogs; opened is called when the opening ends.
    void OpenDialog(engine::GameObject* dialog, std::function<void()> opened = nullptr);
    // A second close while the first is still shrinking is ignored, so a dialog's close runs once.
    void CloseDialog(engine::GameObject* dialog, std::function<void()> then);
    // Shown and not on its way out: the dialogs the back key can answer for.
    bool IsUp(const engine::Ref<engine::GameObject>& dialog) const;
    // Any of the menu canvas's dialogs shown, even on its way out.
    bool AnyDialogShown() const;
    std::vector<engine::Ref<engine::GameObject>> _closingDialogs;
    // Play's first frame looks for a card once; the card shown, until it is closed.
    bool _helpLookedFor = false;
    const HelpCards::Card* _helpShown = nullptr;
    void ShowHelpCardIfNew();
    // The pause menu's last opening motion has ended (it may have begun closing since: IsUp says).
    bool _pauseMenuOpened = false;
};
