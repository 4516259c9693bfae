// Game start: the play field and bubble size from the screen, the score record, the introduction
// with and without a tap, the frame order of controller and board, and the back key.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "board/BoardTestSupport.h"
#include "engine/Log.h"
#include "game/core/Registered.h"
#include "game/gameplay/IGameSceneController.h"
#include "game/motion/MovingQueue.h"

using boardtest::GameSceneTest;

namespace {

class WideScreenTest : public GameSceneTest {
protected:
    WideScreenTest() : GameSceneTest({600, 800}) {}
};

struct SceneHooks : IGameSceneController {
    int shown = 0, paused = 0, back = 0;
    void ShowGameScene() override { ++shown; }
    void PauseGame() override { ++paused; }
    void UpdateBackClick() override { ++back; }
    void OpenOutOfBubble() override {}
};

}  // namespace

TEST_F(GameSceneTest, StartUpSetsThePlayFieldFromTheScreen) {
    Open("TwoColours.xml");
    EXPECT_FALSE(gc->callStarted()) << "the game starts a frame after the scene opened";
    engine.Step();
    engine.Step();
    ASSERT_TRUE(gc->callStarted());
    // 480 x 800 with a half height of 3.75: half the visible width is 2.25.
    EXPECT_FLOAT_EQ(IBubbleBoard::Field.LeftWall, 0.05f - 2.25f);
    EXPECT_FLOAT_EQ(IBubbleBoard::Field.RightWall, 2.25f - 0.05f);
    const float r = (4.5f - 0.1f) / 9.5f;
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, r);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_SCALE, r / 0.67f);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_COLLIDE_RADIUS, r - 0.14f);

    ASSERT_NE(Registered<GameManager>::Get(), nullptr);
    EXPECT_EQ(Registered<GameManager>::Get(), gc->gameManager());
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 10);
    EXPECT_EQ(gc->gameManager()->RequiredResource, 1);
    EXPECT_EQ(gc->gameManager()->StarTargets, (std::array<int, 3>{100, 200, 300}));
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->transform()->parent(), gc->sceneParts().BoardAttachPoint.get());
}

TEST_F(WideScreenTest, AWiderScreenKeepsTheFieldAndTheBubblesOfTheDesign) {
    // The wider view shows more backdrop beside the field; bubbles sized by the screen's width
    // would make the board taller than the view on a window wide enough.
    Open("TwoColours.xml");
    engine.Step();
    engine.Step();
    const float a = 480.0f / 800.0f * 3.75f;
    EXPECT_FLOAT_EQ(IBubbleBoard::Field.LeftWall, 0.05f - a);
    EXPECT_FLOAT_EQ(IBubbleBoard::Field.RightWall, a - 0.05f);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, (2 * a - 0.1f) / 9.5f);
}

TEST_F(GameSceneTest, EndlessStartHasNoBudget) {
    Open("TwoColours.xml", ENDLESS_MODE);
    engine.Step();
    engine.Step();
    EXPECT_FALSE(gc->gameManager()->HasShotBudget);
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 0);
    EXPECT_EQ(gc->gameManager()->RequiredResource, -1);
    EXPECT_EQ(gc->gameManager()->EndlessTargetScore, 10000);
    EXPECT_EQ(board()->transform()->parent(), nullptr);
    EXPECT_FALSE(gc->sceneParts().BubbleRemainBoard->activeSelf());
    PlayReady();
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 0) << "launcher bubbles are not counted";
}

TEST_F(GameSceneTest, IntroductionPansTheCameraDownThenPlayStarts) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone(); }));
    EXPECT_GT(CameraPosition().y, 7.0f) << "the camera starts above the board";
    EXPECT_FALSE(gc->gameStarted());

    // Half a second of waiting, then a pan of 3 rows x 0.15 s, then a near-empty second phase.
    int frames = FramesUntil([&] { return gc->gameStarted(); });
    EXPECT_NEAR(frames, (0.5f + 0.45f) * 60, 3);
    EXPECT_FLOAT_EQ(CameraPosition().y, 0.0f);
    EXPECT_TRUE(gc->startGamePhase1Ended());
    EXPECT_FLOAT_EQ(gc->camMoveTime(), 0.45f);
}

TEST_F(GameSceneTest, ATapDuringThePanFinishesItFiveTimesFaster) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone(); }));
    for (int i = 0; i < 30 + 6; ++i) engine.Step();  // the wait and 0.1 s of the pan
    float before = CameraPosition().y;
    ASSERT_GT(before, 0.5f);
    MovingQueue* queue = engine::Camera::main()->gameObject()->GetComponent<MovingQueue>();
    float moved = queue->TimeMoved;
    ASSERT_GT(moved, 0.0f);

    platform().MouseDown({240, 400});
    engine.Step();
    EXPECT_TRUE(gc->startGamePhase1Ended());
    int frames = FramesUntil([&] { return gc->gameStarted(); });
    EXPECT_NEAR(frames, (0.45f - moved) / 5 * 60, 2);
    EXPECT_FLOAT_EQ(CameraPosition().y, 0.0f);
}

struct PhaseRun {
    const char* name;
    bool tap;  // a tap as soon as the introduction has begun
};

class PhaseOrder : public GameSceneTest, public ::testing::WithParamInterface<PhaseRun> {};

// The game passes through its phases in one order, each once, whether the introduction runs its
// course or a tap cuts it short.
TEST_P(PhaseOrder, ThePhasesOfAStartComeInOrderEachOnce) {
    Open("TwoColours.xml");
    std::vector<GamePhase> seen{gc->phase()};
    bool tapped = false;
    for (int i = 0; i < 600 && !gc->gameStarted(); ++i) {
        if (GetParam().tap && !tapped && gc->phase() == GamePhase::Introduction1) {
            platform().MouseDown({240, 400});
            tapped = true;
        }
        engine.Step();
        if (seen.back() != gc->phase()) seen.push_back(gc->phase());
    }
    EXPECT_EQ(tapped, GetParam().tap);
    EXPECT_EQ(seen, (std::vector<GamePhase>{GamePhase::NotStarted, GamePhase::Loading, GamePhase::Introduction1,
                                            GamePhase::Introduction2, GamePhase::Running}));
    ASSERT_TRUE(StepUntil([&] { return gc->loadedBubble() && gc->waitingBubble(); }));
    gc->SetGamePaused(true);
    engine.Step();
    EXPECT_EQ(gc->phase(), GamePhase::Running) << "a pause holds play in its phase";
    EXPECT_TRUE(gc->IsPlaying()) << "the board's own frame step does not consult the pause";
}

// A pause that comes in the very frame play begins, before the launcher has its first bubbles,
// holds the game as it is: the board's check must not take the empty launcher for the last shot.
TEST_F(GameSceneTest, APauseInTheFirstFrameOfPlayLosesNothing) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->phase() == GamePhase::Running; }, 600));
    ASSERT_FALSE(gc->waitingBubble()) << "the launcher fills in play's own frame step";
    gc->SetGamePaused(true);
    for (int i = 0; i < 120; ++i) engine.Step();
    EXPECT_EQ(gc->phase(), GamePhase::Running) << "a paused game ended";
    EXPECT_EQ(gc->gameResult(), 0);
    gc->SetGamePaused(false);
    EXPECT_TRUE(StepUntil([&] { return gc->loadedBubble() && gc->waitingBubble(); }));
}

INSTANTIATE_TEST_SUITE_P(Starts, PhaseOrder,
                         ::testing::Values(PhaseRun{"the whole introduction", false},
                                           PhaseRun{"a tap in the introduction", true}),
                         casenames::ByName());

TEST_F(GameSceneTest, ATapBeforeThePanPlacesTheCameraAtOnce) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone(); }));
    engine.Step();
    platform().MouseDown({240, 400});
    engine.Step();
    EXPECT_EQ(gc->camMoveTime(), 0.0f);
    EXPECT_FLOAT_EQ(CameraPosition().y, 0.0f) << "a pan of no time is over at once";
    if (!gc->gameStarted()) engine.Step();
    EXPECT_TRUE(gc->gameStarted()) << "play starts right after";
    // The first phase was stopped: it never pans again.
    for (int i = 0; i < 60; ++i) engine.Step();
    EXPECT_FLOAT_EQ(CameraPosition().y, 0.0f);
}

TEST_F(GameSceneTest, ATouchBeganCountsAsATap) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone(); }));
    platform().TouchDown(3, {100, 300});
    engine.Step();
    EXPECT_TRUE(gc->startGamePhase1Ended());
}

TEST_F(GameSceneTest, TheControllerStepsBeforeTheBoardInEveryFrame) {
    // The board's first check of the game asks whether the launcher holds a bubble; had the board
    // stepped first, the player would be out of shots before the first one.
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
    ASSERT_TRUE(board()->needUpdateBoard);
    engine.Step();
    EXPECT_FALSE(board()->needUpdateBoard) << "the board ran its first check";
    EXPECT_TRUE(gc->waitingBubble());
    EXPECT_FALSE(gc->gameEnded());
    EXPECT_FALSE(gc->gamePaused());
    EXPECT_LT(gc->executionOrder(), board()->executionOrder());
}

// Which dialog is up, and so what the key means, is the scene controller's to know: every press
// goes there, in loading, in play and while paused.
TEST_F(GameSceneTest, TheBackKeyGoesToTheSceneControllerInAndOutOfPlay) {
    SceneHooks hooks;
    Open("TwoColours.xml");
    Registered<IGameSceneController>::Set(&hooks);  // in place of the scene's own menu controller
    engine.Step();
    engine.Step();
    platform().BackDown();
    engine.Step();
    EXPECT_EQ(hooks.back, 1) << "during loading";
    platform().BackUp();
    ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
    EXPECT_EQ(hooks.shown, 1) << "the fade-in when loading is done";

    platform().BackDown();
    engine.Step();
    EXPECT_EQ(hooks.back, 2) << "in play";
    platform().BackUp();
    engine.Step();
    EXPECT_EQ(hooks.back, 2) << "once per press";
    gc->SetGamePaused(true);
    platform().BackDown();
    engine.Step();
    EXPECT_EQ(hooks.back, 3) << "while paused";
    EXPECT_EQ(hooks.paused, 0) << "the gameplay controller never toggles the pause itself";
    Registered<IGameSceneController>::Reset();
}

TEST_F(GameSceneTest, WithoutASceneControllerTheBackKeyIsSkipped) {
    Open("TwoColours.xml");
    Registered<IGameSceneController>::Reset();
    ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
    platform().BackDown();
    engine.Step();
    EXPECT_FALSE(gc->gamePaused());
    EXPECT_FALSE(gc->gameEnded());
}

TEST_F(GameSceneTest, ALevelThatCannotBeReadIsNeitherWonNorLost) {
    engine::LogCapture log;
    Open("TwoColours.xml");
    GlobalData::PreloadedMapData.clear();  // as if the level file were broken
    for (int i = 0; i < 600 && !gc->gameEnded(); ++i) engine.Step();
    EXPECT_TRUE(log.contains("not in the catalogue"));
    EXPECT_FALSE(gc->gameEnded()) << "an empty board that was never played is no victory";
    EXPECT_EQ(gc->gameResult(), 0);
}
