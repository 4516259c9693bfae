// GameplayController: start-up, the introduction's camera pan, the frame step and the back key.
#include "game/gameplay/GameplayController.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/IGameSceneController.h"
#include "game/gameplay/IShopController.h"
#include "game/motion/LittleSquirrelController.h"
#include "game/motion/MovingQueue.h"

using engine::Vector3;

namespace {
// The rating offer counts wins across games; a fresh start counts from none.
const GlobalReset kResetWinStreak{[] { GameplayController::WinStreak = 0; }};
}  // namespace

// Registered under two types: other code reaches the controller by its own class, while the board
// needs only IBoardEvents.
void GameplayController::Awake() {
    Registered<GameplayController>::Set(this);
    Registered<IBoardEvents>::Set(this);
    SetPhase(GamePhase::NotStarted);
}

// Only a real change of phase drops the waiting calls; setting the current phase again keeps them.
// When a delayed call itself changes the phase, the calls still due in that same run are dropped
// too.
void GameplayController::SetPhase(GamePhase next) {
    if (next != _phase) _delayedCalls.CancelAll();
    _phase = next;
}

void GameplayController::OnDestroy() {
    Registered<GameplayController>::Clear(this);
    Registered<IBoardEvents>::Clear(this);
}

// Matched by address, so a bubble that is not in flight leaves the list as it was.
void GameplayController::ShotLanded(Bubble* shot) {
    std::erase_if(_play._flyingBubbles, [shot](const engine::Ref<Bubble>& r) { return r.get() == shot; });
}

void GameplayController::CoinReleased(engine::Vector3 at) {
    if (IShopController* shop = Registered<IShopController>::Get()) shop->SpawnCoinAt(at);
}

// StartVictorySequence waits on this flag before it goes on, if anything was rescued.
void GameplayController::BirdFlownOff() {
    if (_play.gameManager) _play.gameManager->isComplete = true;
}

// Null without a main camera or without a queue on it; the introduction then places the camera at
// once instead of panning.
MovingQueue* GameplayController::CameraQueue() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->gameObject()->GetComponent<MovingQueue>() : nullptr;
}

namespace {
// Null when the mode has no template or the template carries no board; StartGame tests for it
// before each use.
IBubbleBoard* CloneBoard(const engine::PrefabRef& boardTemplate, engine::Transform* parent) {
    if (!boardTemplate) {
        engine::Debug::LogError("game scene: no board template for this mode");
        return nullptr;
    }
    engine::GameObject* obj = boardTemplate->Instantiate({}, 0, parent);
    IBubbleBoard* board = obj->GetComponent<IBubbleBoard>();
    if (!board) engine::Debug::LogError("game scene: board template " + boardTemplate->name() + " carries no board");
    return board;
}
}  // namespace

void GameplayController::StartGame() {
    engine::Camera* cam = engine::Camera::main();
    float a = cam ? cam->designHalfWidth() : 2.25f;
    // With the fallback half width of 2.25 the walls stand at -2.2 and 2.2.
    IBubbleBoard::Field.LeftWall = 0.05f - a;
    IBubbleBoard::Field.RightWall = a - 0.05f;

    // At half width 2.25 this is 4.4 / 9.5, about 0.463, giving a scale of about 0.691 and a
    // collide radius of about 0.323. These are statics, set before the board is cloned so that its
    // set-up can't meet the values of an earlier game.
    float r = (2.0f * a - 0.1f) / 9.5f;
    Bubble::BUBBLE_RADIUS = r;
    Bubble::BUBBLE_SCALE = r / 0.67f;
    Bubble::BUBBLE_COLLIDE_RADIUS = r - 0.14f;

    _play.gameManager = std::make_unique<GameManager>();
    GlobalData::LoadLevelData();
    GameManager& gm = *_play.gameManager;
    int level = GlobalData::GetCurrentLevel();

    if (GlobalData::gameMode == PUZZLE_MODE) {
        if (_parts.txtRemain) _parts.txtRemain->sortingOrder = 1;
        gm.CurrentScore = 0;
        gm.CurrentHighScore = ProgressStore::ReadInt(ProgressStore::LevelHighScoreKey(level), 0);
        gm.RequiredResource = 1;
        _play._bubbleBoard = CloneBoard(_parts.ModePuzzleTemplate, _parts.BoardAttachPoint.get());
        if (_play._bubbleBoard) _play._bubbleBoard->InitBubbleBoard();
        const MapData* data = _play._bubbleBoard ? _play._bubbleBoard->getMapData() : nullptr;
        // Without map data the record keeps its defaults: 69 shots and star targets of 0.
        if (data) {
            gm.RemainBubbleShoot = data->Moves;
            for (int i = 0; i < 3; ++i) gm.StarTargets[i] = data->Targets[i];
        }
    } else {
        // The list is static and outlives a game, so entries from the last one must go before the
        // new board is set up.
        LittleSquirrelController::publicList.clear();
        _play._bubbleBoard = CloneBoard(_parts.ModeEndlessTemplate, nullptr);
        if (_play._bubbleBoard) _play._bubbleBoard->InitBubbleBoard();
        gm.RequiredResource = -1;
        // Goes together with the zero below: HasAnyChance looks at this flag first, so an empty
        // budget doesn't end endless play.
        gm.HasShotBudget = false;
        gm.RemainBubbleShoot = 0;
        if (_parts.BubbleRemainBoard) _parts.BubbleRemainBoard->SetActive(false);
        if (_parts.SplitBar) _parts.SplitBar->SetActive(true);
        for (auto& flag : _parts.StarTargetFlags)
            if (flag) flag->SetActive(false);
        gm.EndlessLastScore = 0;
        // The first stage's target only; ContinuePlayEndless works out later ones from the score
        // reached.
        gm.EndlessTargetScore = GlobalData::ENDLESS_TARGET_EACHLEVEL;
    }

    UpdateHUD();

    _play._usingArrow = false;
    _play._arrowUpgraded = false;
    _gamePaused = false;
    _play.shootDelay = 0;

    if (_parts._shootArrow) _parts._shootArrow->CreateDots();
    // Comes last, since Update does nothing until this phase. Without a board the game stays in
    // Loading.
    SetPhase(GamePhase::Loading);
}

engine::Routine GameplayController::StartTheGamePhase1() {
    SetPhase(GamePhase::Introduction1);
    co_await engine::Wait(0.5f);

    const MapData* data = _play._bubbleBoard ? _play._bubbleBoard->getMapData() : nullptr;
    // Pan time grows with the map's height: a MapSizeY of 20 gives 3 seconds.
    _play.camMoveTime = float(data ? data->MapSizeY : 0) * 0.15f;
    if (engine::Camera* cam = engine::Camera::main()) {
        Vector3 c = cam->transform()->position();
        if (MovingQueue* q = CameraQueue())
            q->moveTo({c.x, 0, c.z}, _play.camMoveTime, Vector3::zero(), nullptr, 0);
        else
            cam->transform()->SetPosition({c.x, 0, c.z});
    }
    // Waits the full time even when the camera was placed at once.
    co_await engine::Wait(_play.camMoveTime);

    SetPhase(GamePhase::Introduction2);
    StartRoutine(StartTheGamePhase2());
}

engine::Routine GameplayController::StartTheGamePhase2() {
    float duration = 0;
    if (engine::Camera* cam = engine::Camera::main()) {
        Vector3 c = cam->transform()->position();
        if (MovingQueue* q = CameraQueue()) {
            // The pan under way is stopped first, or two moves would pull at the camera together.
            q->StopAllRoutines();
            // A fifth of the time left: with camMoveTime 3 and TimeMoved 1, the last stretch takes
            // 0.4 seconds.
            duration = (_play.camMoveTime - q->TimeMoved) / 5.0f;
            q->moveTo({c.x, 0, c.z}, duration, Vector3::zero(), nullptr, 0);
        } else {
            cam->transform()->SetPosition({c.x, 0, c.z});
        }
    }
    co_await engine::Wait(duration);

    // Play opens here, a second before the shop is activated.
    SetPhase(GamePhase::Running);
    co_await engine::Wait(1.0f);
    if (IShopController* shop = Registered<IShopController>::Get()) shop->ActiveShop();
}

engine::Routine GameplayController::wait() {
    co_await engine::Wait(0.25f);
    // Looked up after the pause, as the launcher may hold another waiting bubble by then, or none.
    if (_play._waitingBubble && _play._waitingBubble->ShowingPart)
        _play._waitingBubble->ShowingPart->transform().SetLocalScale(Vector3::one());
}

void GameplayController::SetState(const std::string& name, bool isLoop) {
    if (_parts.cat) _parts.cat->SetAnimation(0, name, isLoop);
}

namespace {
bool TapBeganThisFrame() {
    // Only a touch that begins in this frame counts, so a finger already resting on the screen
    // doesn't cut the pan.
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return engine::Input::GetMouseButtonDown(0);
}
}  // namespace

void GameplayController::Update() {
    // Ahead of the pause test on purpose: the out-of-shots offer is scheduled while play is held
    // and must still open.
    _delayedCalls.RunDue(engine::Time::time());
    if (!callStarted()) return;

    if (_phase != GamePhase::Running || _gamePaused) {
        if (_play._bubbleBoard && _play._bubbleBoard->isDoneLoading() && _phase == GamePhase::Loading) {
            if (IGameSceneController* scene = Registered<IGameSceneController>::Get()) scene->ShowGameScene();
            StartRoutine(StartTheGamePhase1());
        } else if (_phase == GamePhase::Introduction1 && TapBeganThisFrame()) {
            SetPhase(GamePhase::Introduction2);
            // Must stand between the two: left running, phase 1 would wake and start a second
            // phase 2, and stopping after the start would end the new routine as well.
            StopAllRoutines();
            StartRoutine(StartTheGamePhase2());
        }
    } else {
        _play.shootDelay -= engine::Time::deltaTime();
        if (!_play._waitingBubble) CreateBubbleBullet(0);
        // Tests the waiting bubble again because the line above may have made none; one still
        // moving is loaded in a later frame.
        if (!_play._loadedBubble && _play._waitingBubble && !_play._waitingBubble->isMoving) LoadBubbleBullet();
        UpdateFlyingBubbles();
        // After the flight step, so a recheck asked for by a landing shot is served in the same
        // frame.
        if (_play.needUpdateBullet) UpdateBulletBubbles();
        UpdateTouchInput();
        UpdateKeyInput();
        UpdateArrow();
    }

    // Runs while paused and after the end too: the victory sequences wait for the points of these
    // bubbles, and the out-of-shots test holds play while a coin bubble is still in the kill list.
    if (!_play.KillList.empty() || !_play.DropList.empty()) ExecuteBubbleLists();
    UpdateHUD();

    // The scene controller knows which dialog is up, and so whether the key pauses play.
    if (engine::Input::GetBackKeyDown())
        if (IGameSceneController* scene = Registered<IGameSceneController>::Get()) scene->UpdateBackClick();
}
