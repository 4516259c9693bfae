// What thunder, spreading and dragon bubbles do when set off, directly and by a shot landing
// beside them.
#include <gtest/gtest.h>

#include <vector>

#include "board/BoardPlaySupport.h"
#include "game/motion/MovingQueue.h"

using boardtest::BoardPlay;
using boardtest::Placed;

namespace {

// True for exactly one entry, so a bubble queued twice fails the check just as a missing one does.
bool Queued(BubbleBoard* board, const Bubble* b) {
    int n = 0;
    for (auto& r : board->_nextProcessList) n += r.get() == b;
    return n == 1;
}

TEST_F(BoardPlay, ASpreadingBubblePaintsColourBubblesWithinTwoStepsAndBecomesOne) {
    // The spreader (4,-1) of colour 3; (3,0) is two steps away, (2,0) three.
    Place({{2, 0, 10}, {3, 0, 10}, {4, 0, 22}, {5, 0, 130}, {5, -1, 150}, {4, -1, 90}, {4, -2, 50}});
    Begin();
    // Cell code 22 is kind 2 with digit 2, frozen twice. The bubble is thawed by one layer so that
    // its state differs from its digit before the paint reaches it.
    Bubble* thawedOnce = At(4, 0);
    thawedOnce->Defrost(0);  // frozen twice, one layer lost
    ASSERT_EQ(thawedOnce->FrostedState, 1);
    // Code 90 is kind 9, and a spreading kind less its offset of 6 gives the colour it paints: 9 -
    // 6 = 3.
    Bubble* spreader = At(4, -1);
    board->ActiveSpreadingEffect(spreader);

    EXPECT_EQ(At(2, 0)->ID, 1) << "out of reach";
    EXPECT_EQ(At(3, 0)->ID, 3);
    EXPECT_EQ(At(4, -2)->ID, 3);
    EXPECT_EQ(At(5, 0)->ID, 13) << "lockers keep their code";
    EXPECT_EQ(At(5, -1)->ID, 15) << "monsters keep their code";
    EXPECT_EQ(thawedOnce->ID, 3);
    EXPECT_EQ(thawedOnce->FrostedState, 2) << "its own digit freezes it twice again";
    EXPECT_EQ(spreader->ID, 3);
    EXPECT_EQ(spreader->special, 0);
    EXPECT_TRUE(board->_nextProcessList.empty()) << "spreading pops nothing";
}

TEST_F(BoardPlay, OnlyTheFirstSpreadingNeighbourSpreadsAndTheShotTakesItsColour) {
    // (4,-1)'s links in order: (4,0) then (5,0).
    Place({{2, 0, 40}, {3, 0, 40}, {4, 0, 90}, {5, 0, 110}, {7, 0, 40}});
    Begin();
    // (3,0) is one step from the spreader at (4,0), and (7,0) is three. But (7,0) is only two from
    // the spreader at (5,0), so it would change colour if that one went off as well.
    Bubble* shot = Land(1, 4, -1);
    EXPECT_EQ(At(4, 0)->ID, 3);
    EXPECT_EQ(At(5, 0)->ID, 11) << "the second spreader is passed over";
    EXPECT_EQ(At(3, 0)->ID, 3);
    EXPECT_EQ(At(7, 0)->ID, 4) << "out of the first spreader's reach";
    EXPECT_EQ(shot->ID, 3);
    EXPECT_FALSE(board->_lastFlyingBubble) << "a recoloured shot makes no group of its own";
    Resolve();
    // The shot now touches other bubbles of colour 3, yet none pop, because no last flying bubble
    // was left to start a group from.
    EXPECT_TRUE(popped.empty());
}

TEST_F(BoardPlay, ABombBesideASpreaderKeepsItsKindAndIsResolved) {
    Place({{4, 0, 90}, {5, 0, 30}});
    Begin();
    Bubble* bomb = Land(26, 4, -1);
    // The bomb lands beside a spreader as the coloured shot did, but it is not repainted and stays
    // the last flying bubble, so it still gets its own turn.
    EXPECT_EQ(bomb->ID, 26);
    EXPECT_EQ(board->_lastFlyingBubble.get(), bomb);
}

TEST_F(BoardPlay, AShotBesideAThunderBubbleClearsItsRowUnlessTheThunderIsFrozen) {
    for (int frozen = 0; frozen < 2; ++frozen) {
        SCOPED_TRACE(frozen ? "frozen thunder" : "thunder");
        // Both cases share one fixture, so the board is emptied by hand. The bubbles are
        // deactivated while the list still holds them, since after the clear there would be
        // nothing to walk.
        for (auto& r : board->_bubbleList) r->Deactive();
        board->_bubbleList.clear();
        board->_nextProcessList.clear();
        std::vector<Placed> cells;
        // Codes 53 and 54 are colour 5 with the thunder and the frozen thunder digit; the rest of
        // the row is plain colour 2. The shot has colour 6, so it matches nothing and only thunder
        // can fill the queue.
        for (int x = 1; x <= 9; ++x) cells.push_back({x, -3, x == 4 ? (frozen ? 54 : 53) : 20});
        Place(cells);
        Begin();
        Land(6, 4, -4);  // (4,-4) touches (4,-3) and (5,-3)
        std::vector<int> delays;
        for (auto& b : board->_nextProcessList) delays.push_back(b->dieDelayCount);
        if (frozen) {
            EXPECT_TRUE(delays.empty());
        } else {
            // Nine delays for the nine columns of the row. They are not distances from column 4,
            // which would give column 9 a delay of 5; they go up in pairs and end at 4.
            EXPECT_EQ(delays, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4}));
        }
    }
}

TEST_F(BoardPlay, DragonsQueueOnceAndOnlyTheFirstKindSinks) {
    Place({{3, 0, 210}, {6, 0, 220}});
    Begin();
    Bubble* sinking = At(3, 0);
    Bubble* staying = At(6, 0);
    const float stayY = staying->transform()->position().y;
    // The second round sets off dragons that are already queued, which must not add them again.
    for (int i = 0; i < 2; ++i) {
        board->ActiveDragon(sinking);
        board->ActiveDragon(staying);
    }
    EXPECT_TRUE(Queued(board, sinking));
    EXPECT_TRUE(Queued(board, staying));
    ASSERT_TRUE(sinking->movingQueue);
    EXPECT_TRUE(sinking->movingQueue->isMoving);
    for (int i = 0; i < 70; ++i) engine.Step();
    EXPECT_NEAR(sinking->transform()->position().y, -2.0f, 1e-4f);
    // An exact comparison, because a dragon that stays must not have moved at all in those 70
    // frames.
    EXPECT_EQ(staying->transform()->position().y, stayY);
}

TEST_F(BoardPlay, ADragonBesideALandingShotIsSetOff) {
    Place({{4, 0, 250}, {5, 0, 20}});
    Begin();
    // The shot of colour 3 touches the dragon at (4,0) and a bubble of colour 2, so no colour
    // match can account for the dragon being queued.
    Land(3, 4, -1);
    EXPECT_TRUE(Queued(board, At(4, 0)));
    Resolve();
    EXPECT_EQ(gm().CurrentResource, 1);
}

}  // namespace
