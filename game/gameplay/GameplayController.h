// GameplayController: runs one game in the game scene: start-up, the board's loading and the camera
// introduction, the launcher and the shots in flight, the pop and drop lists, and the frame step.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Text.h"
#include "game/board/IBoardEvents.h"
#include "game/board/IBubbleBoard.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/DelayedCalls.h"
#include "game/gameplay/GameManager.h"

class Bubble;
class MovingQueue;
class PowerUpController;

// Where a game stands. Each phase follows the one before; only endless play goes back, from Ended to
// Running, as it continues into its next stage. A pause is no phase of its own: the pause menu, the
// out-of-shots offer and the power-up panel hold the introduction as well as play, and the game goes
// on in the phase it was in.
enum class GamePhase {
    NotStarted,     // StartGame has not run; the frame step does nothing
    Loading,        // the board is being built
    Introduction1,  // the camera pans over the board; a tap cuts the pan short
    Introduction2,  // the camera's last stretch to the launcher
    Running,
    Ended,  // a victory or defeat was announced
};

// What the game scene builds for the controller: templates, places, areas, the HUD and the menus'
// texts. content/ fills one in and hands it over before the first frame; any part may be absent.
struct GameplaySceneParts {
    int _FlyingSpeedDiv = 7;
    engine::PrefabRef BubbleTemplate;
    engine::Ref<engine::Transform> LoadedPosition;
    engine::Ref<engine::Transform> WaitingPosition;
    engine::PrefabRef ModePuzzleTemplate;
    engine::PrefabRef ModeEndlessTemplate;
    engine::Ref<engine::Transform> BoardAttachPoint;
    engine::Ref<engine::Collider2D> touchableArea;
    engine::Ref<engine::Collider2D> swapBubbleArea;
    engine::Ref<ArrowController> _shootArrow;
    std::vector<engine::Ref<engine::GameObject>> StarTargetFlags;
    std::vector<engine::Ref<engine::GameObject>> StarDisplay;
    engine::Ref<engine::GameObject> SplitBar;
    engine::Ref<engine::GameObject> BubbleRemainBoard;
    engine::Ref<engine::TextMesh> txtRemain;
    engine::Ref<engine::SkeletonAnimation> cat;
    // The score display, the star bar and the pop-up that marks a shot taken from the budget.
    engine::Ref<engine::Text> txtScore;
    engine::Ref<engine::Image> Starbar;
    engine::Ref<engine::Transform> subTextRoot;
    engine::PrefabRef subBubbleTextTemplate;
    // Level labels and the texts of the win and lose menus.
    std::vector<engine::Ref<engine::Text>> txtLevelLabels;
    engine::Ref<engine::Text> txtWinScore;
    engine::Ref<engine::Text> txtWinHighScore;
    engine::Ref<engine::Text> txtWinCoin;
    engine::Ref<engine::Text> txtLoseScore;
    engine::Ref<engine::Transform> CoinAttacher;
    engine::Ref<engine::Animation> HighScoreStamp;
    engine::Ref<engine::GameObject> mainGameplayObject;
    engine::Ref<engine::GameObject> hudContainObjects1;
    engine::Ref<engine::GameObject> hudContainObjects2;
    // The power-up panel, charged by popping shots; may be absent.
    engine::Ref<PowerUpController> powerUpPanel;
};

class GameplayController : public engine::Behaviour, public IBoardEvents {
public:
    // Runs before the board in every frame (see BubbleBoard::EXECUTION_ORDER).
    static constexpr int EXECUTION_ORDER = -100;

    static inline int WinStreak = 0;
    static constexpr float SHOOT_DELAY_TIME = 0.5f;
    static constexpr float ENDLESS_CONTINUE_BOARD_BOOST = 3.0f;

    GameplayController() { SetExecutionOrder(EXECUTION_ORDER); }

    void SetSceneParts(GameplaySceneParts parts) { _parts = std::move(parts); }
    const GameplaySceneParts& sceneParts() const { return _parts; }

    // The game in progress, read-only: the score record, the board, the launcher and the lists.
    const GameManager* gameManager() const { return _play.gameManager.get(); }
    IBubbleBoard* bubbleBoard() const { return _play._bubbleBoard.get(); }
    const engine::Ref<Bubble>& loadedBubble() const { return _play._loadedBubble; }
    const engine::Ref<Bubble>& waitingBubble() const { return _play._waitingBubble; }
    float shootDelay() const { return _play.shootDelay; }
    const std::vector<engine::Ref<Bubble>>& KillList() const { return _play.KillList; }
    const std::vector<engine::Ref<Bubble>>& DropList() const { return _play.DropList; }
    bool usingArrow() const { return _play._usingArrow; }
    bool displayingArrow() const { return _play._displayingArrow; }
    bool hovering() const { return _play._hovering; }
    // Whether the keys aim (the dotted line shows at keyAimAngle) rather than a pointer.
    bool keyAiming() const { return _play._keyAiming; }
    float keyAimAngle() const { return _play._keyAimAngle; }
    bool arrowUpgraded() const { return _play._arrowUpgraded; }
    bool needUpdateArrowPosition() const { return _play.needUpdateArrowPosition; }
    bool bubbleSwapping() const { return _play.bubbleSwapping; }
    bool needUpdateBullet() const { return _play.needUpdateBullet; }
    bool needUpdateStar() const { return _play.needUpdateStar; }
    bool needUpdateHUD() const { return _play.needUpdateHUD; }
    float camMoveTime() const { return _play.camMoveTime; }
    // How the game stands, for reports: 1 won (endless: the stage), -1 lost, 0 playing.
    int gameResult() const { return _play.gameResult; }
    // The stars the last level victory earned.
    int earnedStars() const { return _play.earnedStars; }

    GamePhase phase() const { return _phase; }
    // The phase as the steps of the start-up and the end are named.
    bool callStarted() const { return _phase >= GamePhase::Loading; }
    bool allLoadingDone() const { return _phase >= GamePhase::Introduction1; }
    bool startGamePhase1Ended() const { return _phase >= GamePhase::Introduction2; }
    bool gameStarted() const { return _phase >= GamePhase::Running; }
    bool gameEnded() const { return _phase == GamePhase::Ended; }
    // Play is held: by the pause menu, the out-of-shots offer or the power-up panel.
    bool gamePaused() const { return _gamePaused; }
    void SetGamePaused(bool paused) { _gamePaused = paused; }
    // The player has rated the game; full-screen adverts stop.
    bool isRated() const { return _isRated; }
    void MarkRated() { _isRated = true; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Start-up and introduction.
    void StartGame();

    // Launcher and flight.
    void UpdateBulletBubbles();
    void ShootBubble(engine::Vector3 pos);
    engine::Routine ThrowBubble(engine::Vector3 touch);
    engine::Routine SwappingBubble();

    // Touch and aiming.
    void TouchBegan(engine::Vector3 touch);
    void UpdateArrow();

    // Scoring and the pop and drop lists.
    void GiveBubblePoint(int p);
    void ReduceShootTrigger();
    void SetComboCount(int inc);
    void IncreaseResource();
    void AddBubbleToKillList(Bubble* b);
    void AddBubbleToDropList(Bubble* b);
    void ExecuteBubbleLists();
    void UpdateHUD();
    // Shots bought back or given: they join the budget and the count on the launcher shows them.
    void AddShots(int count);

    // End of the game.
    void AnnounceVictory();
    void ShowOutOfBubble();
    void AnnounceDefeated();
    void CheckLose();
    void ContinuePlayEndless(float boardBoost);
    engine::Routine ShowWinMenuSequence(int star, int bonusCoin);
    // Writes the current level number into every level label.
    void UpdateLevelLabels();

    // Power-ups bought in the shop or chosen on the power-up panel. A rainbow or bomb goes to the
    // loaded bubble, or to the waiting one when the loaded one is a rainbow or bomb already.
    // Returns whether the game got anything; the shop and the panel charge only then.
    bool PowerUp(int id);
    // Whether PowerUp(id) would give the game anything now: not a second longer line, not shots
    // where there is no budget, not a rainbow or bomb where no launcher bubble can take one.
    bool CanPowerUp(int id) const;

    // What the board reports.
    const std::shared_ptr<engine::LifeToken>& lifeToken() const override { return engine::Behaviour::lifeToken(); }
    bool IsPlaying() const override { return _phase == GamePhase::Running; }
    const std::vector<engine::Ref<Bubble>>& ShotsInFlight() const override { return _play._flyingBubbles; }
    void ShotLanded(Bubble* shot) override;
    void BoardMoved() override { _play.needUpdateArrowPosition = true; }
    void BubblePopped(Bubble* b) override { AddBubbleToKillList(b); }
    void BubbleDropped(Bubble* b) override { AddBubbleToDropList(b); }
    int ComboCount() const override { return _play.gameManager ? _play.gameManager->ComboCount : 0; }
    void ComboSet(int count) override { SetComboCount(count); }
    void DragonRescued() override { IncreaseResource(); }
    void BirdFlownOff() override;
    void ShotSwallowed() override { ReduceShootTrigger(); }
    void LauncherMustRecheck() override { _play.needUpdateBullet = true; }
    void PointsScored(int points) override { GiveBubblePoint(points); }
    void CoinReleased(engine::Vector3 at) override;
    void BoardCleared() override { AnnounceVictory(); }
    bool HasAnyChance() override;
    void NoChanceLeft() override { ShowOutOfBubble(); }

private:
    // Tests stand a controller in a phase, or hand it a launcher, without the scene that leads there.
    friend struct ControllerAccess;

    // Drops the delayed calls still to come: each was asked for in the phase that is ending.
    void SetPhase(GamePhase next);

    // What one game changes as it goes.
    struct PlayState {
        std::unique_ptr<GameManager> gameManager;
        engine::Ref<IBubbleBoard> _bubbleBoard;
        engine::Ref<Bubble> _loadedBubble;
        engine::Ref<Bubble> _waitingBubble;
        float shootDelay = 0;
        std::vector<engine::Ref<Bubble>> _flyingBubbles;
        std::vector<engine::Ref<Bubble>> KillList;
        std::vector<engine::Ref<Bubble>> DropList;
        // The pop and drop routines started from the two lists whose points may still be to come
        // (finished ones are pruned as new ones start).
        std::vector<engine::RoutineHandle> _scoringRoutines;
        bool _usingArrow = false;
        bool _displayingArrow = false;
        bool _arrowUpgraded = false;
        bool needUpdateArrowPosition = true;
        engine::Vector3 MouseLastPosition{};
        // The dots follow a mouse with no button held; their layout is kept for the point it was
        // made for, so a still pointer costs no layout per frame.
        bool _hovering = false;
        engine::Vector3 _hoverPoint{};
        bool bubbleSwapping = false;
        bool needUpdateBullet = false;
        bool needUpdateStar = true;
        bool needUpdateHUD = true;
        float camMoveTime = 0;
        // How the game stands, for reports: 1 won (endless: the stage), -1 lost, 0 playing; and the
        // stars the last level victory earned.
        int gameResult = 0;
        int earnedStars = 0;
        // Pointers (-1 the mouse, else a finger) that went down on the interface: never aiming input.
        std::vector<int> _pointersOnUI;
        // The keys' aim in degrees, 90 straight up, within KEY_AIM_MIN..KEY_AIM_MAX; kept between
        // shots, since a keyboard player adjusts the last aim rather than starting afresh.
        float _keyAimAngle = 90;
        bool _keyAiming = false;
        bool _keyTurnHeld[2] = {};  // Left, Right as they were last frame: a first press steps
    };

public:
    // Degrees a press of Left or Right turns the aim, and degrees a second while held; Shift turns
    // it by the fine figures. A sweep from side to side takes a little over two seconds.
    static constexpr float KEY_AIM_STEP = 1.5f, KEY_AIM_FINE_STEP = 0.25f;
    static constexpr float KEY_AIM_SPEED = 70.0f, KEY_AIM_FINE_SPEED = 8.0f;
    // The aim keeps this far from the horizontal, as a press in the aiming area does.
    static constexpr float KEY_AIM_MIN = 10.0f, KEY_AIM_MAX = 170.0f;

private:
    GameplaySceneParts _parts;
    PlayState _play;
    GamePhase _phase = GamePhase::NotStarted;
    bool _gamePaused = false;
    bool _isRated = false;

    // The steps of the frame and of the sequences, run only from inside.
    engine::Routine StartTheGamePhase1();
    engine::Routine StartTheGamePhase2();
    engine::Routine wait();
    void SetState(const std::string& name, bool isLoop);
    void CreateBubbleBullet(int id);
    void LoadBubbleBullet();
    void UpdateFlyingBubbles();
    int onBubbleMove(engine::Vector3 position, Bubble* b);
    void UpdateTouchInput();
    // With a mouse and no button held: the dots show where a click would throw.
    void UpdateHover();
    void EndHover();
    // Left/Right aim, Up or Space shoots, Down or Tab swaps.
    void UpdateKeyInput();
    void ShowKeyAim(bool turned);
    void TouchMoved(engine::Vector3 touch);
    void TouchEnded(engine::Vector3 touch);
    // The system took the finger away (an edge swipe, the notification shade): nothing is thrown.
    void TouchCanceled(engine::Vector3 touch);
    // The aim ends without a throw: the dots hide, the arrow points straight up, the cat stands.
    void DropAim();
    // True while a bubble handed to the lists has yet to report its points.
    bool PointsPending() const;
    void StarBarProcess();
    engine::Routine StartVictorySequence();
    engine::Routine StartEndlessVictorySequence();
    engine::Routine StartDefeatSequence();
    engine::Routine ShowStarAndCoin(int star, int bonusCoin);

    MovingQueue* CameraQueue() const;
    // The launcher bubble a rainbow or bomb would go to; null when neither can take one.
    Bubble* PowerUpTarget() const;
    // The out-of-shots test: whether the offer opens or the game is lost, decided once the coins
    // still on their way have reached the purse.
    engine::Routine DecideOutOfShots();
    bool CoinsOnTheirWay() const;
    engine::RoutineHandle _outOfShotsTest;  // running while it waits for those coins
    // Run at the start of the frame step, which every later part of the frame then sees.
    DelayedCalls _delayedCalls;
};
