// The end of a game: a level won by a shot at its dragon, the stars, coins and unlock it stores, the
// win menu and the rating offer; endless stages cleared and continued; and the report of the game.
#include <gtest/gtest.h>

#include <limits>

#include "CaseNames.h"
#include "ControllerAccess.h"
#include "app/GameReport.h"
#include "engine/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;
using engine::Vector2;

namespace {

// Screen point (origin bottom left) of a world point seen by the game camera.
Vector2 ScreenOf(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace

TEST_F(EndGameTest, ALevelWonByAShotAtItsDragonStoresStarsCoinsBestScoreAndTheUnlock) {
    OpenLevel("DragonRow.xml", PUZZLE_MODE, 7);
    PlayReady();
    Vector2 launcher = ScreenOf(gc->sceneParts().LoadedPosition->position());
    Vector2 aim{launcher.x, 560};
    platform().MouseDown(aim);
    Steps(3);
    platform().MouseMove(aim + Vector2(0, 10));
    Steps(3);
    platform().MouseUp(aim + Vector2(0, 10));
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 400)) << "the rescue clears the board";
    EXPECT_EQ(gc->gameResult(), 1);
    EXPECT_FALSE(sc->PauseButton->interactable);
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 900));
    Steps(90);

    // The stars and the best score wait for the last bonus bubble to score, so what is stored and
    // shown is the whole score.
    const int score = gm().CurrentHighScore;
    const int bonusBubbles = 5;  // the budget of 6 less the one shot taken
    EXPECT_GE(score, 150 + bonusBubbles * 50) << "the rescue drops the row, bonus bubbles pay for the shots left";
    EXPECT_EQ(gm().CurrentScore, score);
    EXPECT_EQ(gc->earnedStars(), 2);
    EXPECT_EQ(gm().RemainBubbleShoot, 0);
    EXPECT_EQ(gc->sceneParts().txtWinScore->text, "Score: " + std::to_string(score));
    EXPECT_EQ(gc->sceneParts().txtWinHighScore->text, "Highscore: " + std::to_string(score));
    EXPECT_EQ(gc->sceneParts().txtWinCoin->text, "Coin: 10");
    EXPECT_TRUE(gc->sceneParts().StarDisplay[0]->activeSelf());
    EXPECT_TRUE(gc->sceneParts().StarDisplay[1]->activeSelf());
    EXPECT_FALSE(gc->sceneParts().StarDisplay[2]->activeSelf());
    EXPECT_TRUE(gc->sceneParts().HighScoreStamp->gameObject()->activeSelf()) << "a first score is a new best";

    std::string file = SaveFile();
    EXPECT_NE(file.find(Entry("LevelStar-7", 2)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("LevelHighScore-7", score)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("LevelUnlocked-8", true)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("Coin", 10)), std::string::npos) << file;

    GameReport report = CollectGameReport();
    EXPECT_EQ(report.result, "won");
    EXPECT_EQ(report.stars, 2);
    EXPECT_EQ(report.coins, 10);
    EXPECT_EQ(report.mode, "puzzle");
    EXPECT_EQ(report.level, 7);
    EXPECT_EQ(report.score, gm().CurrentScore);
    EXPECT_EQ(report.highScore, score);
    EXPECT_NE(report.ToJson().find("\"result\": \"won\""), std::string::npos);
}

// Boards cleared without popping a dragon: each is won, scored and saved all the same, and none
// waits for a bird that never comes.
struct ClearedBoard {
    const char* file;
    bool shoot;   // a straight shot of colour 1, or none (the board is empty from the start)
    int rescues;  // dragon bubbles counted as rescued
};

class ClearedBoardTest : public EndGameTest, public ::testing::WithParamInterface<ClearedBoard> {};

TEST_P(ClearedBoardTest, TheLevelIsWonWithItsStarsAndSaved) {
    const ClearedBoard& c = GetParam();
    OpenLevel(c.file, PUZZLE_MODE, 7);
    engine::Ref<engine::GameObject> bird;
    if (c.shoot) {
        PlayReady();
        for (auto& b : board()->_bubbleList)
            if (b->ID == 21) bird = b->ShowingPart->transform().GetChild(0)->gameObject();
        gc->loadedBubble()->SetBubbleColor(1, 0, 0);
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0, 1, 0));
    }
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 400));
    EXPECT_EQ(gc->gameResult(), 1);
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 900)) << "the victory must not wait forever";
    EXPECT_EQ(gm().CurrentResource, c.rescues);
    if (c.rescues > 0) {
        ASSERT_TRUE(bird);
        EXPECT_EQ(bird->transform().parent(), nullptr) << "the falling dragon lets its bird out";
        EXPECT_NEAR(bird->transform().position().x, 4.0f, 1e-3f) << "and the bird has flown off";
    }

    ASSERT_GE(gc->earnedStars(), 1);
    std::string file = SaveFile();
    EXPECT_NE(file.find(Entry("LevelStar-7", gc->earnedStars())), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("LevelHighScore-7", gm().CurrentScore)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("LevelUnlocked-8", true)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("Coin", gc->earnedStars() * 5)), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Boards, ClearedBoardTest,
                         ::testing::Values(ClearedBoard{"DragonCutLoose.xml", true, 1},
                                           ClearedBoard{"NoDragon.xml", true, 0}, ClearedBoard{"Empty.xml", false, 0}),
                         [](const ::testing::TestParamInfo<ClearedBoard>& info) {
                             const std::string file = info.param.file;
                             return casenames::Identifier(file.substr(0, file.rfind('.')));
                         });

// The victory sequence from the controller's entry point, on a board that is not cleared.
struct StarCase {
    int score;
    int storedStars;
    int level;
    int wantStars;  // written to the store
    int wantCoins;
    bool unlocks;
};

class VictoryTableTest : public EndGameTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(VictoryTableTest, StarsCoinsAndUnlockFollowTheScore) {
    const StarCase& c = GetParam();
    ProgressStore::WriteInt(ProgressStore::LevelStarKey(c.level), c.storedStars);
    OpenLevel("TwoShots.xml", PUZZLE_MODE, c.level);
    PlayReady();
    gm().StarTargets = {100, 200, 300};
    gm().RemainBubbleShoot = 0;
    gm().isComplete = true;
    // The launcher's two bubbles fly up as bonus bubbles worth 50 each, counted before the stars.
    gm().ComboCount = 0;
    gm().CurrentScore = c.score - 2 * 50;
    gc->AnnounceVictory();
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 600));

    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LevelStarKey(c.level), -1), c.wantStars);
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), c.wantCoins);
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LevelHighScoreKey(c.level), -1), c.score);
    EXPECT_EQ(ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(c.level + 1), false), c.unlocks);
}

INSTANTIATE_TEST_SUITE_P(Scores, VictoryTableTest,
                         ::testing::Values(StarCase{50, 0, 7, 1, 5, true},  // below the one-star target: still one star
                                           StarCase{199, 0, 7, 1, 5, true}, StarCase{200, 0, 7, 2, 10, true},
                                           StarCase{300, 0, 7, 3, 15, true},
                                           StarCase{50, 3, 7, 3, 5, true},      // a better stored count stays
                                           StarCase{200, 0, 120, 2, 10, false}  // the last level unlocks nothing
                                           ),
                         [](const ::testing::TestParamInfo<StarCase>& info) {
                             const StarCase& c = info.param;
                             return casenames::Identifier("score " + std::to_string(c.score) + " stored " +
                                                          std::to_string(c.storedStars) + " level " +
                                                          std::to_string(c.level));
                         });

TEST_F(EndGameTest, AFullPurseAndATopScoreStayAtTheLimitInsteadOfTurningNegative) {
    constexpr int kMax = std::numeric_limits<int>::max();
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, kMax);
    OpenLevel("TwoShots.xml", PUZZLE_MODE, 7);
    PlayReady();
    gm().StarTargets = {100, 200, 300};
    gm().RemainBubbleShoot = 0;
    gm().isComplete = true;
    gm().ComboCount = 0;
    gm().CurrentScore = kMax - 60;  // the two bonus bubbles bring 100 more
    gc->AnnounceVictory();
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 600));

    EXPECT_EQ(gm().CurrentScore, kMax);
    EXPECT_EQ(gc->earnedStars(), 3);
    const std::string file = SaveFile();
    EXPECT_NE(file.find(Entry("Coin", kMax)), std::string::npos) << file;
    EXPECT_NE(file.find(Entry("LevelHighScore-7", kMax)), std::string::npos) << file;
    EXPECT_EQ(gc->sceneParts().txtWinCoin->text, "Coin: 2147483647");
}

TEST_F(EndGameTest, ShotsStillFlyingAtTheVictoryComeBackAsBonusBubbles) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    gm().RemainBubbleShoot = 0;
    ControllerAccess::Play(*gc).shootDelay = 0;
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0.3f, 1, 0));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    gm().isComplete = true;
    gc->AnnounceVictory();
    EXPECT_TRUE(gc->ShotsInFlight().empty());
    // The flying shot and the remaining loaded bubble (the waiting one moved up) are paid back.
    EXPECT_EQ(gm().RemainBubbleShoot, 1);
    EXPECT_FALSE(gc->loadedBubble());
    EXPECT_FALSE(gc->waitingBubble());
}

TEST_F(EndGameTest, TheVictoryWaitsForTheRescueToFinish) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    gm().RemainBubbleShoot = 0;
    gm().CurrentResource = 1;  // a dragon was rescued: its bird is on the way
    gc->AnnounceVictory();
    Steps(300);
    EXPECT_TRUE(gc->loadedBubble()) << "nothing moves before the bird has flown";
    EXPECT_FALSE(sc->WinMenu->activeSelf());
    gm().isComplete = true;
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 600));
}

TEST_F(EndGameTest, EveryFifteenthWinOffersTheRatingBeforeTheWinMenu) {
    GameplayController::WinStreak = 14;
    OpenLevel("TwoShots.xml");
    PlayReady();
    gm().RemainBubbleShoot = 0;
    gm().isComplete = true;
    gc->AnnounceVictory();
    ASSERT_TRUE(StepUntil([&] { return sc->RateMenu->activeSelf(); }, 600));
    EXPECT_EQ(GameplayController::WinStreak, 0);
    Steps(60);
    EXPECT_FALSE(sc->WinMenu->activeSelf()) << "the win menu waits for the offer";

    platform().BackDown();
    engine.Step();
    platform().BackUp();
    EXPECT_FALSE(sc->RateMenu->activeSelf()) << "the back key declines the offer";
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 60));
    EXPECT_FALSE(ProgressStore::ReadBool(ProgressStore::RATED_KEY, false));
    GameplayController::WinStreak = 0;
}

TEST_F(EndGameTest, RatingOpensTheStorePageAndStopsCountingWins) {
    GameplayController::WinStreak = 14;
    OpenLevel("TwoShots.xml");
    PlayReady();
    gm().RemainBubbleShoot = 0;
    gm().isComplete = true;
    gc->AnnounceVictory();
    ASSERT_TRUE(StepUntil([&] { return sc->RateMenu->activeSelf(); }, 600));
    Steps(5);
    engine::GameObject* rate = nullptr;
    for (engine::Transform* t : sc->RateMenu->transform().children())
        if (t->gameObject()->name() == "RateButton") rate = t->gameObject();
    Click(rate);
    ASSERT_EQ(platform().openedUrls().size(), 1u);
    EXPECT_EQ(platform().openedUrls()[0], "market://details?id=" + sc->packageName);
    EXPECT_TRUE(gc->isRated());
    EXPECT_NE(SaveFile().find(Entry("Rated", true)), std::string::npos);
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 60));
    GameplayController::WinStreak = 0;
}

// An endless game of three stages on a pair of colour-1 bubbles: each straight shot of colour 1
// clears the board, and each "Go On" brings the layout back, lifted, with the next stage number.
TEST_F(EndGameTest, AnEndlessGameRunsThroughStagesWithTheirRealScores) {
    engine::LogCapture log;
    OpenLevel("NoDragon.xml", ENDLESS_MODE, 1);
    PlayReady();
    engine::GameObject* next = nullptr;
    for (engine::Transform* t : sc->WinMenu->transform().children())
        if (t->gameObject()->name() == "NextButton") next = t->gameObject();
    ASSERT_NE(next, nullptr);

    int stageStart = 0;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_EQ(board()->_bubbleList.size(), 2u) << "the stage's board is built";
        ASSERT_TRUE(StepUntil([&] {
            return !board()->needUpdateMoving && gc->loadedBubble() && !gc->loadedBubble()->isMoving &&
                   gc->shootDelay() <= 0;
        }));
        gc->loadedBubble()->SetBubbleColor(1, 0, 0);
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0, 1, 0));
        ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 300));
        EXPECT_TRUE(gc->loadedBubble()) << "the launcher keeps its bubbles in endless mode";
        ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 400));
        Steps(40);

        // Every shot pops, so the combo is the stage number: three pops at 20 + 5 per step and ten
        // bonus bubbles worth the combo part, all counted before the dialog shows the score.
        EXPECT_EQ(gm().ComboCount, stage);
        EXPECT_EQ(gm().CurrentScore, stageStart + 3 * (20 + 5 * stage) + 10 * 5 * stage);
        EXPECT_EQ(gm().EndlessLastScore, gm().CurrentScore);
        EXPECT_EQ(gc->sceneParts().txtWinScore->text, std::to_string(gm().CurrentScore));
        EXPECT_EQ(gc->sceneParts().txtWinHighScore->text, std::to_string(gm().CurrentScore));
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::ENDLESS_HIGH_SCORE_KEY, 0), gm().CurrentScore);
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0), 0) << "an endless stage pays no coins";
        stageStart = gm().CurrentScore;

        Click(next);
        EXPECT_FALSE(gc->gameEnded());
        EXPECT_FALSE(sc->WinMenu->activeSelf());
        EXPECT_FALSE(sc->PopupBackground->activeSelf());
        EXPECT_TRUE(sc->PauseButton->interactable);
        EXPECT_EQ(GlobalData::GetCurrentLevel(), stage + 1);
        EXPECT_EQ(gm().EndlessTargetScore, int(float(stageStart + 10000) * 1.1f));
        for (auto& label : gc->sceneParts().txtLevelLabels) {
            std::string n = std::to_string(stage + 1);
            EXPECT_TRUE(label->text == n || label->text == "Level " + n) << label->text;
        }
        ASSERT_EQ(board()->_bubbleList.size(), 2u) << "the next stage's board is built at once";
        float lifted = IBubbleBoard::Field.BotLimit - board()->lowestBubbleY * Bubble::BUBBLE_RADIUS +
                       GameplayController::ENDLESS_CONTINUE_BOARD_BOOST;
        EXPECT_NEAR(board()->transform()->position().y, lifted, 0.04f);
        EXPECT_EQ(CollectGameReport().result, "playing");
        EXPECT_EQ(CollectGameReport().mode, "endless");

        Steps(120);
        EXPECT_FALSE(gc->gameEnded()) << "nothing of the cleared stage announces a second victory";
        EXPECT_EQ(gm().RemainBubbleShoot, 0) << "endless mode counts no shots";
        EXPECT_GE(CollectGameReport().shotsLeft, 0);
        EXPECT_FALSE(log.contains("was not spawned")) << "the bonus bubbles come from the pool they go back to";
    }
}

// The bird freed from a dragon leaves its little squirrel, who drops to the bottom of the play
// field: anywhere along it in a level, into the first of the six slots in an endless game. The
// report counts it.
TEST_F(EndGameTest, AFreedDragonLeavesALittleSquirrelAtTheBottomOfThePlayField) {
    struct Case {
        GameMode mode;
        float minX, maxX;
    };
    const Case cases[] = {
        {PUZZLE_MODE, -2.0f, 2.0f},
        {ENDLESS_MODE, LittleSquirrelController::FIRST_SLOT_X - 1e-4f, LittleSquirrelController::FIRST_SLOT_X + 1e-4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == PUZZLE_MODE ? "level" : "endless");
        OpenLevel("DragonRow.xml", c.mode, c.mode == PUZZLE_MODE ? 7 : 1);
        PlayReady();
        EXPECT_EQ(LittleSquirrelController::liveCount, 0);
        ControllerAccess::Play(*gc).shootDelay = 0;
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0, 1, 0));
        ASSERT_TRUE(StepUntil([] { return LittleSquirrelController::liveCount > 0; }, 300))
            << "the bird leaves its squirrel once it has grown";
        Steps(200);  // the three-second drop
        EXPECT_EQ(LittleSquirrelController::liveCount, 1);
        EXPECT_EQ(CollectGameReport().squirrels, 1);
        engine::GameObject* squirrel = engine::GameObject::Find("LittleSquirrel");
        ASSERT_NE(squirrel, nullptr);
        ASSERT_NE(squirrel->GetComponent<LittleSquirrelController>(), nullptr);
        engine::Vector3 at = squirrel->transform().position();
        EXPECT_NEAR(at.y, LittleSquirrelController::GROUND_Y, 1e-4f);
        EXPECT_GE(at.x, c.minX);
        EXPECT_LE(at.x, c.maxX);
        EXPECT_TRUE(LittleSquirrelController::noSquirrelFlying) << "landed";
    }
}
