/*
 * Runs one level without a display and boils it down to a GameOutcome. PlayLevel builds a
 * HeadlessGame, then on each frame lets the bot queue input, steps the engine and has EndWatch
 * look at the registered gameplay controller. The pieces meet through process-wide state such as
 * GlobalData and the storage path, so only one HeadlessGame can live at a time.
 */
#include "app/AutoplayGame.h"

#include <stdlib.h>

#include <filesystem>

#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/scenes/GameSceneController.h"

const char* ResultName(GameOutcome::Result r) {
    switch (r) {
        case GameOutcome::Result::Won:
            return "won";
        case GameOutcome::Result::Lost:
            return "lost";
        case GameOutcome::Result::Stuck:
            return "stuck";
        default:
            return "playing";
    }
}

namespace {
bool WinMenuShown() {
    const GameSceneController* sc = Registered<GameSceneController>::Get();
    return sc && sc->WinMenu && sc->WinMenu->activeInHierarchy();
}
}  // namespace

bool EndWatch::Update(long long frame) {
    outcome_.frames = frame;
    // With finalAt_ 500 and linger_ 60, this turns true at frame 560; until then only the frame
    // count still changes.
    if (finalAt_ >= 0) return frame >= finalAt_ + linger_;
    GameplayController* gc = Registered<GameplayController>::Get();
    if (!gc) return false;
    outcome_.level = GlobalData::GetCurrentLevel();
    if (gc->bubbleBoard())
        if (const MapData* map = gc->bubbleBoard()->getMapData()) outcome_.budget = map->Moves;
    const GameManager* gm = gc->gameManager();
    if (gm) outcome_.score = gm->CurrentScore;
    if (gc->gameResult() == 0) {
        // Out of shots, the game waits on the offer of more (for coins or a video): the bot turns
        // it down, so the game is lost as it would be without the offer.
        if (!gc->gamePaused() || gc->gameEnded() || !gm || gm->RemainBubbleShoot > 0 || !gc->ShotsInFlight().empty())
            return false;
        outcome_.result = GameOutcome::Result::Lost;
        finalAt_ = frame;
        return linger_ <= 0;
    }
    // Latched on the first decided frame, so spent is worked out once: budget 30, 10 shots
    // remaining and both launcher bubbles present give 30 - 12 = 18.
    if (endedAt_ < 0) {
        endedAt_ = frame;
        // Shots still flying are already back in the budget; the launcher's two come back later.
        if (gm && gc->gameResult() > 0)
            outcome_.spent = outcome_.budget -
                             (gm->RemainBubbleShoot + (gc->loadedBubble() ? 1 : 0) + (gc->waitingBubble() ? 1 : 0));
    }
    if (gc->gameResult() < 0) {
        outcome_.result = GameOutcome::Result::Lost;
    } else if (gc->earnedStars() > 0) {
        outcome_.result = GameOutcome::Result::Won;
        outcome_.stars = gc->earnedStars();
    } else if (GlobalData::gameMode == ENDLESS_MODE && WinMenuShown()) {
        // An endless stage gives no stars: its menu is its result.
        outcome_.result = GameOutcome::Result::Won;
    } else if (frame - endedAt_ >= stuckAfter_) {
        // With the default of 1800, a board decided at frame 600 without stars becomes Stuck at
        // frame 2400.
        outcome_.result = GameOutcome::Result::Stuck;
    } else {
        return false;
    }
    finalAt_ = frame;
    return linger_ <= 0;
}

namespace {
void ResetGameState() {
    ResetGameGlobals();
}
}  // namespace

HeadlessGame::HeadlessGame(const LevelRun& run) {
    namespace fs = std::filesystem;
    ResetGameState();
    dir_ = (fs::temp_directory_path() / "bubble-rescue-autoplay-XXXXXX").string();
    // mkdtemp replaces the X's inside dir_'s own buffer; on failure dir_ is emptied, so the
    // destructor has no folder to remove.
    if (mkdtemp(dir_.data()))
        engine::Storage::SetPersistentDataPath(dir_);
    else
        dir_.clear();
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    platform->SetDrawsFrames(false);  // nobody looks: logic only
    engine_ = std::make_unique<engine::Engine>(std::move(platform));
    // Seeding comes before LoadNow, so random draws made while the scene loads follow from the
    // seed too.
    engine::Random::InitState(run.seed);
    GlobalData::helpCards = run.helpCards;
    if (!run.levelsDir.empty()) GlobalData::SetLevelFolder(run.levelsDir);
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(run.level);
    RegisterScenes(engine_->scenes());
    engine_->scenes().LoadNow(GameScene::NAME);
}

HeadlessGame::~HeadlessGame() {
    // The engine goes first, while the globals and the scratch folder its teardown may touch still
    // exist.
    engine_.reset();
    ResetGameState();
    if (!dir_.empty()) {
        // The error_code overload reports failure without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

GameOutcome PlayLevel(const LevelRun& run) {
    HeadlessGame game(run);
    autoplay::AutoplayBot bot(run.strength, run.seed);
    bot.SetAimError(run.casualAimError);
    EndWatch watch;
    // When frameLimit runs out first, the result stays Playing.
    for (long long f = 1; f <= run.frameLimit; ++f) {
        bot.Feed(game.engine());
        game.engine().Step();
        if (watch.Update(f)) break;
    }
    GameOutcome out = watch.outcome();
    // EndWatch fills level only once a controller exists, so the requested level is put in.
    out.level = run.level;
    out.shots = bot.shotsFired();
    out.powerUps = bot.powerUpsSpent();
    return out;
}
