// The board's glide: the height it rests at for its lowest row, the fixed step per frame, the
// reset used when endless play continues, and the frame step that drives it.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "ControllerAccess.h"
#include "board/BoardPlaySupport.h"

using boardtest::BoardPlay;

namespace {

// Checks the board's vertical glide by setting its position by hand and following it until it
// rests. The signal shared by these tests is needUpdateMoving: a test raises it to start a glide,
// and the board clears it in the call that reaches the resting height. Tests that call
// UpdateMoving or ResetBoardPosition themselves update the boarded bubbles first, while the last
// test leaves the work to the engine's frame step.
struct Rest {
    int lowestRow;
    float y;
};

class RestTest : public BoardPlay, public ::testing::WithParamInterface<Rest> {};

TEST_P(RestTest, TheBoardGlidesToTheHeightOfItsLowestRow) {
    // A single column down from row 0 gives the board its depth. The resting height is the bottom
    // limit plus the depth, but at least the top limit: row -6 gives -0.2 + 6 * 0.47 = 2.62 and so
    // rests at 3.0, while row -7 gives 3.09.
    for (int y = 0; y >= GetParam().lowestRow; --y) board->CreateBubbleAt(5, y, 1, 0);
    Begin();
    board->transform()->SetPosition({board->transform()->position().x, 0.5f, 0});
    board->needUpdateMoving = true;
    // The longest glide here, from 0.5 to 3.09, takes 87 frames, so the cap only stops a board
    // that never settles.
    for (int i = 0; i < 1000 && board->needUpdateMoving; ++i) {
        board->UpdateBoardedBubbles();
        board->UpdateMoving();
    }
    EXPECT_FALSE(board->needUpdateMoving);
    EXPECT_EQ(board->lowestBubbleY, float(GetParam().lowestRow));
    EXPECT_NEAR(board->transform()->position().y, GetParam().y, 1e-5f);
}

// TopLimit 3, BotLimit -0.2, R 0.47: the depth counts one spacing per row.
INSTANTIATE_TEST_SUITE_P(Rows, RestTest, ::testing::Values(Rest{0, 3.0f}, Rest{-6, 3.0f}, Rest{-7, 3.09f}),
                         [](const ::testing::TestParamInfo<Rest>& info) {
                             return casenames::Identifier("lowest row " + std::to_string(info.param.lowestRow));
                         });

TEST_F(BoardPlay, ADifferenceOfATenthTakesFourFramesAndOneOfAStepTakesOne) {
    board->CreateBubbleAt(5, 0, 1, 0);
    Begin();
    board->UpdateBoardedBubbles();
    const float x = board->transform()->position().x;

    board->transform()->SetPosition({x, 3.1f, 0});
    board->needUpdateMoving = true;
    // Each frame moves 0.03 while more than a step is left; the last 0.01 is covered by putting
    // the board exactly at its height, so it does not overshoot.
    const float expected[] = {3.07f, 3.04f, 3.01f, 3.0f};
    for (float y : expected) {
        ASSERT_TRUE(board->needUpdateMoving);
        board->UpdateMoving();
        EXPECT_NEAR(board->transform()->position().y, y, 1e-5f);
    }
    EXPECT_FALSE(board->needUpdateMoving);

    board->movingspeed = 0.25f;  // exact in binary, so the boundary is exact too
    // The distance left equals the step, 3.0 - 2.75 = 0.25, and counts as arrival: the flag falls
    // in this same call, with no extra frame.
    board->transform()->SetPosition({x, 2.75f, 0});
    board->needUpdateMoving = true;
    board->UpdateMoving();
    EXPECT_EQ(board->transform()->position().y, 3.0f);
    EXPECT_FALSE(board->needUpdateMoving);
}

TEST_F(BoardPlay, ResettingPutsTheLowestRowAtTheBottomLimitAtOnce) {
    board->CreateBubbleAt(5, 0, 1, 0);
    board->CreateBubbleAt(5, -1, 1, 0);
    board->CreateBubbleAt(5, -2, 1, 0);
    Begin();
    board->UpdateBoardedBubbles();
    board->ResetBoardPosition();
    EXPECT_NEAR(board->transform()->position().y, -0.2f + 2 * 0.47f, 1e-5f) << "not raised to the top limit";
    EXPECT_FALSE(board->needUpdateMoving);
    board->increaseBubbleType();
    EXPECT_EQ(board->_bubbleList.size(), 3u);
}

TEST_F(BoardPlay, TheFrameStepGlidesAndAsksTheAimingLineToFollow) {
    board->CreateBubbleAt(5, 0, 1, 0);
    Begin();
    board->transform()->SetPosition({board->transform()->position().x, 2.0f, 0});
    ControllerAccess::SetPhase(*gc, GamePhase::Running);
    // Cleared beforehand so that a true reading after the step shows that the frame set it.
    ControllerAccess::Play(*gc).needUpdateArrowPosition = false;
    board->needUpdateMoving = true;
    engine.Step();
    EXPECT_NEAR(board->transform()->position().y, 2.03f, 1e-5f);
    EXPECT_TRUE(gc->needUpdateArrowPosition());
    int frames = 1;
    while (board->needUpdateMoving && frames < 100) {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 34) << "1.0 at 0.03 a frame: 33 steps and the last put";
    ControllerAccess::Play(*gc).needUpdateArrowPosition = false;
    engine.Step();
    EXPECT_FALSE(gc->needUpdateArrowPosition()) << "a resting board leaves the aiming line alone";
}

}  // namespace
