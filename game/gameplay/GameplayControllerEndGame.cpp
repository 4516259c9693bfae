// GameplayController: the end of a game: chances left, the out-of-shots offer, the defeat with its
// score count-up, and the level and endless victories with their bonus bubbles, stars, coins and the
// stored results; continuing endless play into its next stage.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"
#include "game/core/GlobalData.h"
#include "game/core/MapRequests.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/IGameSceneController.h"
#include "game/gameplay/IRewardedVideo.h"
#include "game/gameplay/IShopController.h"
#include "game/motion/DialogMotion.h"

using engine::Vector3;

namespace {

constexpr int EXTRA_SHOTS_PRICE = 20;
constexpr float OUT_OF_SHOTS_OFFER_DELAY = 0.5f;
constexpr int COINS_PER_STAR = 5;
constexpr int LEVEL_BONUS_POINTS = 50;
constexpr int RATE_OFFER_EVERY = 14;  // the offer comes when the streak passes this

IGameSceneController* Scene() {
    return Registered<IGameSceneController>::Get();
}

// Skipped quietly while there is no audio player (scenes built without one).
void PlaySound(SoundGame id) {
    AudioClipManager::Play(id);
}

// The next map visit walks the squirrel icon to the level.
void RequestMapUnlock(int level) {
    MapRequests::NewUnlockedLevel = level;
    MapRequests::needUpdateMoveSquirrelIcon = true;
}

// Takes a launcher or flying bubble out of play; its shot goes back to the budget.
void PayBack(engine::Ref<Bubble>& b, GameManager& gm) {
    if (!b) return;
    b->isMoving = false;
    b->Deactive();
    b.reset();
    gm.RemainBubbleShoot += 1;
}

}  // namespace

bool GameplayController::HasAnyChance() {
    if (!_play._flyingBubbles.empty() || _play._loadedBubble || _play._waitingBubble) return true;
    // An empty launcher with shots still to come has only not been filled yet: play was paused in
    // the frame it began, before its first bubbles were made.
    const GameManager* gm = _play.gameManager.get();
    return _parts.BubbleTemplate && _parts.WaitingPosition && gm && (!gm->HasShotBudget || gm->RemainBubbleShoot > 0);
}

void GameplayController::AnnounceVictory() {
    SetPhase(GamePhase::Ended);
    _play.gameResult = 1;
    if (Scene()) Scene()->SetPauseButtonUsable(false);
    if (GlobalData::gameMode == PUZZLE_MODE)
        StartRoutine(StartVictorySequence());
    else
        StartRoutine(StartEndlessVictorySequence());
}

void GameplayController::ShowOutOfBubble() {
    if (!_outOfShotsTest.done()) return;
    // Nothing is left to shoot; holding play also keeps the shop and the pause menu from opening
    // over the decision.
    _gamePaused = true;
    _outOfShotsTest = StartRoutine(DecideOutOfShots());
}

bool GameplayController::CoinsOnTheirWay() const {
    // Pops handed to the kill list start in the next frame (a bomb's blast, a thunder row); a coin
    // bubble among them sends its coin off then.
    for (const auto& b : _play.KillList)
        if (b && b->ID == BubbleKind::COIN) return true;
    const IShopController* shop = Registered<IShopController>::Get();
    return shop && shop->CoinsInFlight() > 0;
}

// The coins of a last shot through coin bubbles are the player's already, so the test waits for
// them to land rather than counting them in the air: then the test, the offer's buy button and the
// save all read the same purse, and no coin arrives after a lost game to show 20 in the purse.
engine::Routine GameplayController::DecideOutOfShots() {
    float waited = 0;
    while (CoinsOnTheirWay()) {
        co_await engine::NextFrame();
        waited += engine::Time::deltaTime();
    }
    const IRewardedVideo* ads = Registered<IRewardedVideo>::Get();
    bool video = ads && ads->isVideoAvailable();
    if (ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0) >= EXTRA_SHOTS_PRICE || video) {
        // The coins' flight counts towards the offer's usual delay.
        const double at = engine::Time::time() + std::max(0.0f, OUT_OF_SHOTS_OFFER_DELAY - waited);
        _delayedCalls.Schedule("OpenOutOfBubble", at, [] {
            if (IGameSceneController* scene = Scene()) scene->OpenOutOfBubble();
        });
    } else {
        _gamePaused = false;
        AnnounceDefeated();
    }
}

void GameplayController::CheckLose() {
    if (_play.gameManager && _play.gameManager->RemainBubbleShoot <= 0)
        AnnounceDefeated();
    else
        _gamePaused = false;
}

void GameplayController::AnnounceDefeated() {
    SetPhase(GamePhase::Ended);
    _play.gameResult = -1;
    if (Scene()) Scene()->SetPauseButtonUsable(false);
    StartRoutine(StartDefeatSequence());
}

engine::Routine GameplayController::StartVictorySequence() {
    GameManager& gm = *_play.gameManager;
    for (auto& b : _play._flyingBubbles) PayBack(b, gm);
    _play._flyingBubbles.clear();

    // The freed bird's flight ends the rescue. A board cleared without any rescue (a level with
    // no dragon, an empty record) has no bird to wait for.
    while (!gm.isComplete && gm.CurrentResource > 0) co_await engine::NextFrame();

    PayBack(_play._loadedBubble, gm);
    PayBack(_play._waitingBubble, gm);
    if (_play.needUpdateHUD) {
        UpdateHUD();
        _play.needUpdateHUD = false;
    }

    PlaySound(SoundGame::sfxCatWin);
    SetState(GlobalData::STATE_CAT_WIN, true);

    std::vector<engine::RoutineHandle> bonusBubbles;
    while (gm.RemainBubbleShoot > 0) {
        Vector3 at = _parts.WaitingPosition ? _parts.WaitingPosition->position() : Vector3::zero();
        engine::Transform* t = _parts.BubbleTemplate ? EffectsPool().Spawn(_parts.BubbleTemplate, at) : nullptr;
        if (Bubble* b = t ? t->gameObject()->GetComponent<Bubble>() : nullptr) {
            b->events = this;
            b->SetBubbleColor(engine::Random::Range(1, 7), 0, 0);
            bonusBubbles.push_back(StartRoutine(b->shootUp(LEVEL_BONUS_POINTS)));
        }
        gm.RemainBubbleShoot -= 1;
        co_await engine::Wait(0.1f);
    }

    PlaySound(SoundGame::sfxVictory2);
    co_await engine::Wait(1.5f);
    // A bonus bubble scores 2 s after it is thrown, so the last ones are still in the air after
    // the 1.5 s beat: wait for them, or their points would miss the best score and the stars.
    for (auto& h : bonusBubbles) co_await h;
    while (PointsPending()) co_await engine::NextFrame();

    if (gm.CurrentHighScore < gm.CurrentScore) {
        gm.CurrentHighScore = gm.CurrentScore;
        if (_parts.HighScoreStamp) {
            _parts.HighScoreStamp->gameObject()->SetActive(true);
            _parts.HighScoreStamp->Play("ShrinkToOne");
        }
    }

    int stars = 1;
    if (gm.CurrentScore >= gm.StarTargets[2])
        stars = 3;
    else if (gm.CurrentScore >= gm.StarTargets[1])
        stars = 2;
    _play.earnedStars = stars;

    int level = GlobalData::GetCurrentLevel();
    int stored = ProgressStore::ReadInt(ProgressStore::LevelStarKey(level), 0);
    ProgressStore::WriteInt(ProgressStore::LevelHighScoreKey(level), gm.CurrentHighScore);
    ProgressStore::WriteInt(ProgressStore::LevelStarKey(level), std::max(stored, stars));
    if (level + 1 <= GlobalData::LEVEL_COUNT) {
        ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level + 1), true);
        RequestMapUnlock(level + 1);
    }
    int bonus = stars * COINS_PER_STAR;
    ProgressStore::AddInt(ProgressStore::COIN_KEY, bonus);
    ProgressStore::Commit();

    if (_parts.txtWinScore) _parts.txtWinScore->text = "Score: " + std::to_string(gm.CurrentScore);
    if (_parts.txtWinHighScore) _parts.txtWinHighScore->text = "Highscore: " + std::to_string(gm.CurrentHighScore);
    if (_parts.txtWinCoin)
        _parts.txtWinCoin->text = "Coin: " + std::to_string(ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0));

    if (ProgressStore::ReadBool(ProgressStore::RATED_KEY, false)) {
        StartRoutine(ShowWinMenuSequence(stars, bonus));
    } else if (++WinStreak > RATE_OFFER_EVERY && Scene()) {
        Scene()->ShowRateMenu(ShowWinMenuSequence(stars, bonus));
        WinStreak = 0;
    } else {
        StartRoutine(ShowWinMenuSequence(stars, bonus));
    }
}

engine::Routine GameplayController::StartEndlessVictorySequence() {
    GameManager& gm = *_play.gameManager;
    std::vector<engine::RoutineHandle> bonusBubbles;
    for (int i = 0; i < 10; ++i) {
        Vector3 at = _parts.LoadedPosition ? _parts.LoadedPosition->position() : Vector3::zero();
        float rot = _parts.LoadedPosition ? _parts.LoadedPosition->eulerZ() : 0;
        engine::Transform* t = _parts.BubbleTemplate ? EffectsPool().Spawn(_parts.BubbleTemplate, at, rot) : nullptr;
        if (Bubble* b = t ? t->gameObject()->GetComponent<Bubble>() : nullptr) {
            b->events = this;
            b->SetBubbleColor(engine::Random::Range(1, 10), 0, 0);
            bonusBubbles.push_back(StartRoutine(b->shootUp(0)));
        }
        co_await engine::Wait(0.1f);
    }
    // The clearing shot's pops and drops, and the bonus bubbles, score as their animations end:
    // the stage's score is taken once they all have, so the dialog, the best score and the next
    // stage's star bar agree with the score the player sees.
    for (auto& h : bonusBubbles) co_await h;
    while (PointsPending()) co_await engine::NextFrame();

    gm.EndlessLastScore = gm.CurrentScore;
    gm.CurrentHighScore = std::max(gm.CurrentHighScore, gm.CurrentScore);
    ProgressStore::WriteInt(ProgressStore::ENDLESS_HIGH_SCORE_KEY, gm.CurrentHighScore);
    if (_parts.txtWinScore) _parts.txtWinScore->text = std::to_string(gm.CurrentScore);
    if (_parts.txtWinHighScore) _parts.txtWinHighScore->text = std::to_string(gm.CurrentHighScore);
    StartRoutine(ShowWinMenuSequence(0, 3));
}

engine::Routine GameplayController::ShowWinMenuSequence(int star, int bonusCoin) {
    co_await engine::Wait(0.1f);
    if (_parts.CoinAttacher) {
        std::vector<engine::GameObject*> tokens;
        for (engine::Transform* child : _parts.CoinAttacher->children())
            if (child->gameObject()->name() == "coinClone") tokens.push_back(child->gameObject());
        for (engine::GameObject* token : tokens) engine::GameObject::Destroy(token);
    }
    IGameSceneController* scene = Scene();
    engine::GameObject* menu = scene ? scene->WinMenuObject() : nullptr;
    if (!menu) co_return;
    if (engine::GameObject* back = scene->PopupBackgroundObject()) back->SetActive(true);
    menu->transform().SetLocalScale(Vector3::zero());
    menu->SetActive(true);
    PlaySound(SoundGame::sfxVictory3);
    engine::Ref<GameplayController> self(this);
    engine::Tween::Scale(&menu->transform(), Vector3::one(), 0.5f)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .OnComplete([self, star, bonusCoin] {
            if (self) self->StartRoutine(self->ShowStarAndCoin(star, bonusCoin));
        });
}

engine::Routine GameplayController::ShowStarAndCoin(int star, int) {
    for (int i = 0; i < star && i < int(_parts.StarDisplay.size()); ++i) {
        AudioClipManager::PlayWinStar(i);
        if (_parts.StarDisplay[i]) {
            _parts.StarDisplay[i]->SetActive(true);
            // The star's own clip carries its sparkle: the world effect would sit under the menu.
            if (auto* anim = _parts.StarDisplay[i]->GetComponent<engine::Animation>()) anim->Play("StarPop");
        }
        co_await engine::Wait(0.5f);
    }
}

engine::Routine GameplayController::StartDefeatSequence() {
    UpdateHUD();
    co_await engine::Wait(0.2f);
    PlaySound(SoundGame::sfxFailed1);
    PlaySound(SoundGame::sfxCatLose);
    SetState(GlobalData::STATE_CAT_LOSE, false);
    co_await engine::Wait(1.5f);

    IGameSceneController* scene = Scene();
    if (scene) {
        if (engine::GameObject* back = scene->PopupBackgroundObject()) back->SetActive(true);
        DialogMotion::Open(scene->LoseMenuObject());
    }
    const int score = _play.gameManager ? _play.gameManager->CurrentScore : 0;
    const int step = score / 30;
    co_await engine::Wait(0.5f);

    int shown = 0;
    while (shown < score && step > 0) {
        shown = score - shown > step ? shown + step : score;  // never past the score, nor past INT_MAX
        if (_parts.txtLoseScore) _parts.txtLoseScore->text = "Score: " + std::to_string(std::min(shown, score));
        if (shown >= score) break;
        co_await engine::NextFrame();
    }
    if (_parts.txtLoseScore) _parts.txtLoseScore->text = "Score: " + std::to_string(score);
}

void GameplayController::ContinuePlayEndless(float boardBoost) {
    SetPhase(GamePhase::Running);
    _gamePaused = false;
    _play.gameResult = 0;
    if (Scene()) Scene()->SetPauseButtonUsable(true);
    for (auto* obj :
         {_parts.mainGameplayObject.get(), _parts.hudContainObjects1.get(), _parts.hudContainObjects2.get()})
        if (obj) obj->SetActive(true);

    if (_play.gameManager)
        _play.gameManager->EndlessTargetScore =
            int(float(_play.gameManager->EndlessLastScore + GlobalData::ENDLESS_TARGET_EACHLEVEL) * 1.1f);

    GlobalData::SetCurrentLevel(GlobalData::GetCurrentLevel() + 1);
    UpdateLevelLabels();
    int level = GlobalData::GetCurrentLevel();
    if (_play._bubbleBoard) {
        if (level >= 2 && level % GlobalData::LEVELUP_RATE == 0) _play._bubbleBoard->increaseBubbleType();
        // The cleared board has nothing left to lift: the next stage is built afresh.
        _play._bubbleBoard->BuildEndlessStage();
        _play._bubbleBoard->ResetBoardPosition();
        _play._bubbleBoard->transform()->Translate({0, boardBoost, 0});
    }
    // The launcher's colours came from the old board.
    _play.needUpdateBullet = true;
}

void GameplayController::UpdateLevelLabels() {
    std::string number = std::to_string(GlobalData::GetCurrentLevel());
    for (auto& label : _parts.txtLevelLabels) {
        if (!label) continue;
        label->text = label->gameObject()->name() == "Level Text" ? number : "Level " + number;
    }
}
