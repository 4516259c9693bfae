// Shots reaching the board: arrival above row 0 and on contact, the rectangle contact test shared
// with the aiming line, passing through see-through bubbles, snapping to a free cell with the
// step back and the wall clamp, and the monster and black-hole traps.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "engine/SkeletonAnimation.h"

#include <string>
#include <vector>

#include "board/BoardPlaySupport.h"

using boardtest::BoardPlay;
using boardtest::Placed;
using engine::Vector3;

namespace {

TEST_F(BoardPlay, AShotAboveRowZeroLandsThereAtTheNearestColumnOneShotPerFrame) {
    Place({{1, 0, 10}});
    Begin();
    const float r = Bubble::BUBBLE_RADIUS;
    Vector3 base = board->transform()->position();
    Bubble* first = ShotAt(2, base + Vector3(3.4f * r, 0.05f, 0));
    Bubble* second = ShotAt(3, base + Vector3(6.2f * r, 0.07f, 0));
    first->AttachFire();
    board->UpdateBoardedBubbles();
    Arrive();

    EXPECT_EQ(first->_positionX, 3);
    EXPECT_EQ(first->_positionY, 0);
    EXPECT_EQ(first->transform()->localPosition(), board->GridToLocal(3, 0));
    EXPECT_EQ(first->transform()->parent(), board->transform());
    EXPECT_EQ(first->gameObject()->tag(), "bubble");
    EXPECT_FALSE(first->isMoving);
    EXPECT_FALSE(first->MovingEffect) << "the trail goes back to the pool";
    EXPECT_EQ(board->_bubbleList.front().get(), first) << "landed shots go to the front";
    EXPECT_EQ(board->_lastFlyingBubble.get(), first);
    EXPECT_TRUE(board->needUpdateBoard);
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u) << "one landing per frame";
    EXPECT_EQ(gc->ShotsInFlight().front().get(), second);
}

TEST_F(BoardPlay, AShotFarBelowTheBoardIsNotTested) {
    Place({{5, 0, 10}, {5, -1, 10}});
    Begin();
    board->UpdateBoardedBubbles();
    // Level with the lowest bubble, yet more than a spacing below it the test is skipped.
    Vector3 below = WorldOf(5, -1) - Vector3(0, Bubble::BUBBLE_RADIUS + 0.01f, 0);
    ShotAt(1, below);
    Arrive();
    EXPECT_EQ(gc->ShotsInFlight().size(), 1u);
}

struct Contact {
    const char* name;
    float dx, dy;  // in units of the contact reach across and along
    bool met;
};

class ContactTest : public BoardPlay, public ::testing::WithParamInterface<Contact> {};

TEST_P(ContactTest, TheContactIsARectangleNotACircle) {
    Place({{5, 0, 10}});
    Begin();
    board->UpdateBoardedBubbles();
    const float c = Bubble::BUBBLE_COLLIDE_RADIUS, cy = c + board->reduceY;
    Vector3 p = WorldOf(5, 0) + Vector3(GetParam().dx * c, GetParam().dy * cy, 0);
    EXPECT_EQ(board->MeetAnyBubble(p, true, nullptr), GetParam().met);
}

INSTANTIATE_TEST_SUITE_P(Reach, ContactTest,
                         ::testing::Values(Contact{"corner", 0.95f, -0.95f, true}, Contact{"across", 1.02f, 0, false},
                                           Contact{"below", 0, -1.02f, false}, Contact{"above", -0.5f, 0.9f, true}),
                         casenames::ByName());

TEST_F(BoardPlay, AShotPassingASeeThroughBubblePopsItAndTheNextPassDropsWhatHungFromIt) {
    Place({{5, 0, 20}, {5, -1, 190}, {5, -2, 30}, {8, 0, 40}});
    Begin();
    Bubble* clear = At(5, -1);
    Bubble* hanging = At(5, -2);
    board->UpdateBoardedBubbles();
    Bubble* shot = ShotAt(1, WorldOf(5, -1));
    EXPECT_FALSE(board->MeetAnyBubble(WorldOf(5, -1), true, shot)) << "flies on";
    EXPECT_FALSE(OnBoard(clear));
    EXPECT_TRUE(gc->KillList().empty()) << "popped in flight, not through the pop list";
    EXPECT_TRUE(board->needUpdateDrop);
    EXPECT_TRUE(clear->markedToKill);

    LandShot(Shot(4, 9, 0));  // lands far away, beside (8,0)
    Resolve();
    EXPECT_EQ(dropped, (std::vector<boardtest::Cell>{{5, -2, 3}}));
    EXPECT_FALSE(OnBoard(hanging));
    Settle();
    EXPECT_EQ(gm().CurrentScore, 40) << "the see-through pop and the fall";
}

TEST_F(BoardPlay, TheAimingTestStopsAtSeeThroughBubblesAndPopsNothing) {
    Place({{5, 0, 20}, {5, -1, 200}});
    Begin();
    board->UpdateBoardedBubbles();
    EXPECT_TRUE(board->MeetAnyBubble(WorldOf(5, -1), false, nullptr));
    EXPECT_TRUE(OnBoard(At(5, -1)));
    EXPECT_FALSE(board->needUpdateDrop);
    // Between the two: the walk meets the solid bubble first and stops there.
    Vector3 between = WorldOf(5, -1) + Vector3(-0.1f, 0.15f, 0);
    Bubble* probe = ShotAt(1, between);
    EXPECT_TRUE(board->MeetAnyBubble(between, true, probe));
    EXPECT_EQ(probe->touchedBubble.get(), At(5, 0)) << "a flying shot notes the solid bubble it met";
}

struct TouchCase {
    const char* name;
    std::vector<Placed> board;  // in list order; the see-through bubble is the one in (5,-1)
};

class SolidAndSeeThroughTest : public BoardPlay, public ::testing::WithParamInterface<TouchCase> {};

// Levels 57 and 92 showed the fault: a shot that met a solid bubble first in the walk left the
// see-through one standing and then took its cell.
TEST_P(SolidAndSeeThroughTest, AShotTouchingBothAtOncePopsTheSeeThroughOneAndTakesACellOfItsOwn) {
    Place(GetParam().board);
    Begin();
    Bubble* solid = At(5, 0);
    Bubble* clear = At(5, -1);
    board->UpdateBoardedBubbles();
    // Within reach of both: up and to the left of the see-through bubble's centre.
    Bubble* shot = ShotAt(1, WorldOf(5, -1) + Vector3(-0.1f, 0.15f, 0));
    Arrive();
    EXPECT_TRUE(gc->ShotsInFlight().empty()) << "the solid bubble stops the shot";
    EXPECT_EQ(shot->touchedBubble.get(), solid);
    EXPECT_FALSE(OnBoard(clear));
    EXPECT_TRUE(clear->markedToKill) << "popped on the way in";
    EXPECT_TRUE(OnBoard(shot));
    EXPECT_TRUE(board->needUpdateDrop);
}

INSTANTIATE_TEST_SUITE_P(Walk, SolidAndSeeThroughTest,
                         ::testing::Values(TouchCase{"coin after the solid", {{5, 0, 20}, {5, -1, 200}}},
                                           TouchCase{"transparent after the solid", {{5, 0, 20}, {5, -1, 190}}},
                                           TouchCase{"coin before the solid", {{5, -1, 200}, {5, 0, 20}}}),
                         casenames::ByName());

TEST_F(BoardPlay, AShotSteppingBackOntoASeeThroughBubbleItNeverTouchedPopsIt) {
    // (4,-1) is taken, so the shot steps back into (4,-2), where a coin bubble hangs.
    Place({{4, 0, 10}, {5, 0, 10}, {4, -1, 20}, {4, -2, 200}});
    Begin();
    Bubble* coin = At(4, -2);
    Bubble* shot = Shot(1, 4, -1, {0, 0.14f});
    LandShot(shot);
    EXPECT_EQ(shot->_positionX, 4);
    EXPECT_EQ(shot->_positionY, -2);
    EXPECT_FALSE(OnBoard(coin));
    EXPECT_TRUE(coin->markedToKill);
}

struct SnapCase {
    const char* name;
    std::vector<Placed> board;
    int fromX, fromY;  // the occupied cell where the shot stands
    engine::Vector2 velocity;
    int x, y;  // where it lands
};

class SnapTest : public BoardPlay, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTest, AShotOnAnOccupiedCellStepsBackAlongItsPath) {
    const SnapCase& c = GetParam();
    Place(c.board);
    Begin();
    Bubble* shot = Shot(1, c.fromX, c.fromY, c.velocity);
    LandShot(shot);
    EXPECT_EQ(shot->_positionX, c.x);
    EXPECT_EQ(shot->_positionY, c.y);
    EXPECT_EQ(shot->transform()->localPosition(), board->GridToLocal(c.x, c.y));
    EXPECT_EQ(At(c.x, c.y), shot);
}

// Back steps are a tenth of the velocity. Against a wall the step is clamped to the margin and
// turns round; without that the left case would end in (1,-3) and the right one in (9,-3).
INSTANTIATE_TEST_SUITE_P(
    Cells, SnapTest,
    ::testing::Values(
        SnapCase{"straight back", {{4, 0, 10}, {5, 0, 10}, {4, -1, 20}}, 4, -1, {0, 0.14f}, 4, -2},
        SnapCase{"left wall", {{1, 0, 20}, {1, -1, 20}, {1, -2, 20}}, 1, -1, {0.1f, 0.1f}, 2, -2},
        SnapCase{"right wall", {{9, 0, 20}, {9, -1, 20}, {8, -1, 20}, {9, -2, 20}}, 9, -1, {-0.1f, 0.1f}, 8, -2}),
    casenames::ByName());

struct Rounding {
    const char* name;
    float columns, rows;  // local position in spacings and row pitches
    int x, y;
};

class RoundingTest : public BoardPlay, public ::testing::WithParamInterface<Rounding> {};

TEST_P(RoundingTest, CellsRoundHalvesToEvenAndStayOnTheField) {
    const Rounding& c = GetParam();
    const float r = Bubble::BUBBLE_RADIUS;
    int x = 0, y = 0;
    board->LocalToCell({c.columns * r, c.rows * (r + board->reduceY), 0}, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RoundingTest,
    ::testing::Values(Rounding{"row -1.5 is -2", 3.0f, -1.5f, 3, -2}, Rounding{"row -2.5 is -2", 3.0f, -2.5f, 3, -2},
                      Rounding{"row -0.5 is 0", 3.0f, -0.5f, 3, 0}, Rounding{"column 2.5 is 2", 2.5f, 0, 2, 0},
                      Rounding{"column 0 is 1", 0.2f, 0, 1, 0}, Rounding{"column 10 is 9", 10.1f, 0, 9, 0},
                      Rounding{"above row 0 keeps its row's shift", 3.5f, 1.0f, 3, 0},
                      Rounding{"shifted row", 3.6f, -1.0f, 3, -1}),
    casenames::ByName());

struct TrapCase {
    const char* name;
    std::vector<Placed> around;  // beside the landing cell (4,-1)
    int shot;
    bool swallowed;
    int shotsTaken;
};

class TrapTest : public BoardPlay, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTest, MonstersAndTheBlackHoleTakeShotsThatTouchNoColour) {
    const TrapCase& c = GetParam();
    Place(c.around);
    Begin();
    const int budget = gm().RemainBubbleShoot;
    Bubble* shot = Land(c.shot, 4, -1);
    EXPECT_EQ(!OnBoard(shot), c.swallowed);
    EXPECT_EQ(budget - gm().RemainBubbleShoot, c.shotsTaken);
    EXPECT_EQ(board->_lastFlyingBubble.get() == shot, !c.swallowed);
    EXPECT_TRUE(board->needUpdateBoard);
    if (c.swallowed) {
        for (auto& ref : board->_bubbleList)
            for (auto& n : ref->linkedBubbles) EXPECT_NE(n.get(), shot) << "the board lets go of a taken shot";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Traps, TrapTest,
    ::testing::Values(TrapCase{"monster beside a colour bubble", {{4, 0, 150}, {5, 0, 20}}, 1, false, 0},
                      TrapCase{"monster beside a locker only", {{4, 0, 150}, {5, 0, 130}}, 1, true, 1},
                      TrapCase{"a locker first, then the monster", {{4, 0, 130}, {5, 0, 150}}, 1, true, 1},
                      TrapCase{"frozen colour still counts as colour", {{4, 0, 150}, {5, 0, 21}}, 1, false, 0},
                      TrapCase{"second monster costs a shot and keeps it", {{4, 0, 160}, {5, 0, 130}}, 1, false, 1},
                      TrapCase{"black hole draws the shot in", {{4, 0, 180}, {5, 0, 130}}, 1, true, 0},
                      TrapCase{"a bomb beside the black hole stays", {{4, 0, 180}, {5, 0, 130}}, 26, false, 0}),
    casenames::ByName());

TEST_F(BoardPlay, AMonsterThatSwallowsAShotChomps) {
    Place({{4, 0, 150}, {5, 0, 130}});
    Begin();
    Bubble* monster = At(4, 0);
    ASSERT_NE(monster, nullptr);
    // The face is the first child of the monster's look, which is the bubble's first child.
    auto* face =
        monster->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(face, nullptr) << "the monster's animation sits where the landing looks for it";
    EXPECT_EQ(face->currentAnimation(), "status1");
    Land(1, 4, -1);
    EXPECT_EQ(face->currentAnimation(), "status2");
}

TEST_F(BoardPlay, AShotDrawnIntoTheBlackHoleGoesUnderIt) {
    Place({{4, 0, 180}});
    Begin();
    Bubble* hole = At(4, 0);
    Bubble* shot = Land(2, 4, -1);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->transform()->IsChildOf(hole->transform()));
}

}  // namespace
