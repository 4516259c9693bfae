// The resolution pass after one shot: what pops, what falls, the combo count, the rescue count,
// the launcher's colour refresh and the points once every animation has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "board/BoardPlaySupport.h"

using boardtest::BoardPlay;
using boardtest::Cell;
using boardtest::Placed;
using boardtest::Sorted;

namespace {

// Fires one shot at a small hand-laid board, then compares the lists, counters and score it leaves
// with expected values. The table-driven test places the bubbles and sets the combo before Begin,
// lands the shot, resolves, and reads the score only after Settle. Three fixed tests follow; two
// of them call a single pass directly, so the kill list can be inspected right after it.
struct ShotCase {
    std::string name;
    // Each entry is x, y and a code whose last digit is the bubble's state and whose leading
    // digits are its kind: 12 at (4, 0) pops as kind 1, and 140 at (4, -2) falls as kind 14.
    std::vector<Placed> board;
    int shot;  // kind code, landing at (4, -1)
    int comboBefore;
    std::vector<Cell> popped;
    std::vector<Cell> dropped;
    // A shot that pops nothing resets the count (3 to 0), a matched group or a bomb adds one (the
    // bomb goes from 1 to 2), and a rainbow leaves it alone (2 to 2).
    int comboAfter;
    int rescued;
    bool launcherRefresh;  // the drop check ran
};

// The shot lands at (4, -1), whose neighbours are (3,-1) (4,0) (5,0) (5,-1) (4,-2) (5,-2).
const std::vector<ShotCase> kCases = {
    {"a pair pops nothing and breaks the combo", {{4, 0, 10}, {6, 0, 20}}, 1, 3, {}, {}, 0, 0, false},
    {"a group of three pops and what hung from it falls; row 0 stays",
     {{2, 0, 30}, {3, 0, 10}, {4, 0, 10}, {6, 0, 20}, {4, -2, 30}},
     1,
     0,
     {{4, -1, 1}, {4, 0, 1}, {3, 0, 1}},
     {{4, -2, 3}},
     1,
     0,
     true},
    {"a frozen bubble neither joins nor links the group",
     {{2, 0, 10}, {3, 0, 11}, {4, 0, 10}},
     1,
     2,
     {},
     {},
     0,
     0,
     false},
    {"a rainbow pops a lone bubble and a pair beside it and keeps the combo",
     {{1, 0, 20}, {2, 0, 20}, {3, 0, 20}, {4, 0, 30}, {5, 0, 50}, {6, 0, 50}, {7, 0, 20}},
     27,
     2,
     {{4, 0, 3}, {5, 0, 5}, {6, 0, 5}, {4, -1, 27}},
     {},
     2,
     0,
     true},
    {"a bomb spares the second locker, pops the first and sets the dragon off once",
     {{2, 0, 20}, {3, 0, 140}, {4, 0, 130}, {5, 0, 220}, {7, 0, 30}, {4, -2, 140}},
     26,
     1,
     {{4, 0, 13}, {5, 0, 22}, {4, -1, 26}},
     {{4, -2, 14}},
     2,
     1,
     true},
    {"a popped frozen bubble in row 0 leaves the board instead of holding on as an anchor",
     {{4, 0, 12}, {6, 0, 20}},
     26,
     0,
     {{4, 0, 1}, {4, -1, 26}},
     {},
     1,
     0,
     true},
};

class ShotResolution : public BoardPlay, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotResolution, PopsDropsCombosAndPoints) {
    const ShotCase& c = GetParam();
    Place(c.board);
    gm().ComboCount = c.comboBefore;
    Begin();
    Bubble* shot = Land(c.shot, 4, -1);
    ASSERT_EQ(shot->_positionX, 4);
    ASSERT_EQ(shot->_positionY, -1);
    Resolve();

    EXPECT_EQ(Sorted(popped), Sorted(c.popped));
    EXPECT_EQ(Sorted(dropped), Sorted(c.dropped));
    EXPECT_EQ(gm().ComboCount, c.comboAfter);
    EXPECT_EQ(gm().CurrentResource, c.rescued);
    EXPECT_EQ(gc->needUpdateBullet(), c.launcherRefresh);
    // The shot itself joins the board, hence the plus one: the group case gives 5 + 1 - 3 - 1 = 2,
    // the bubbles at (2, 0) and (6, 0).
    size_t left = c.board.size() + 1 - c.popped.size() - c.dropped.size();
    EXPECT_EQ(board->_bubbleList.size(), left);
    for (auto& ref : board->_bubbleList) EXPECT_FALSE(ref->markedToKill) << "a retiring bubble stayed on the board";

    Settle();
    int retired = int(c.popped.size() + c.dropped.size());
    // Popped and fallen bubbles earn alike, at the combo count this shot reached: the bomb case
    // retires 3 + 1 at combo 2, so 4 * 30 = 120.
    EXPECT_EQ(gm().CurrentScore, retired * (20 + 5 * c.comboAfter));
}

INSTANTIATE_TEST_SUITE_P(OneShot, ShotResolution, ::testing::ValuesIn(kCases), casenames::ByName());

TEST_F(BoardPlay, AThunderMemberClearsItsRowLeftToRightFrozenBubblesIncluded) {
    std::vector<Placed> cells;
    for (int x = 1; x <= 9; ++x) cells.push_back({x, 0, 20});
    for (int x = 1; x <= 9; ++x) cells.push_back({x, -1, x == 4 ? 10 : x == 5 ? 13 : x == 8 ? 32 : 30});
    Place(cells);
    Begin();
    Bubble* frozen = At(8, -1);
    ASSERT_EQ(frozen->FrostedState, 2);  // a popping neighbour thaws one layer before its turn
    Land(1, 4, -2);                      // beside (3,-1) and (4,-1); (4,-1) leads on to the thunder bubble (5,-1)

    board->needUpdateBoard = false;
    board->UpdateProcessList();
    // Slot 0 stays unused because columns start at 1; a column missing from the kill list keeps
    // its -1 and fails the comparison below.
    std::vector<int> delays(10, -1);
    for (auto& b : gc->KillList())
        if (b->_positionY == -1) delays[b->_positionX] = b->dieDelayCount;
    EXPECT_EQ(gc->KillList().size(), 10u) << "the whole row and the shot";
    // The delay is the column halved and rounded down: column 1 waits 0, columns 2 and 3 wait 1,
    // column 9 waits 4.
    EXPECT_EQ(std::vector<int>(delays.begin() + 1, delays.end()), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_FALSE(OnBoard(frozen)) << "a popped frozen bubble leaves the board list";
    EXPECT_EQ(board->_bubbleList.size(), 9u);
    EXPECT_EQ(gm().ComboCount, 1);
}

TEST_F(BoardPlay, ARescueThatReachesTheTargetDropsTheRestAndQueuedBubblesFallInstead) {
    // With a target of one, the dragon alone meets it. The three matching bubbles, which would
    // otherwise pop as a group, are then expected among the five that drop, and so is row 0.
    gm().RequiredResource = 1;
    Place({{3, 0, 10}, {4, 0, 10}, {5, 0, 230}, {7, 0, 20}, {7, -1, 30}});
    Begin();
    Land(1, 4, -1);  // beside the dragon (5,0): it is set off before the group is queued
    Resolve();
    EXPECT_EQ(popped, (std::vector<Cell>{{5, 0, 23}}));
    EXPECT_EQ(Sorted(dropped), Sorted({{3, 0, 1}, {4, 0, 1}, {4, -1, 1}, {7, 0, 2}, {7, -1, 3}}));
    EXPECT_EQ(gm().CurrentResource, 1);
    EXPECT_TRUE(board->_bubbleList.empty());
    EXPECT_TRUE(gc->gameEnded()) << "the emptied board wins";
}

TEST_F(BoardPlay, ABubbleQueuedTwiceIsHandedOverOnce) {
    Place({{4, 0, 10}, {5, 0, 20}});
    Begin();
    Bubble* twice = At(5, 0);
    board->_nextProcessList.push_back(twice);
    board->_nextProcessList.push_back(twice);
    board->UpdateProcessList();
    EXPECT_EQ(gc->KillList().size(), 1u);
    // The other bubble sits in row 0, so losing its neighbour does not make it fall.
    EXPECT_TRUE(gc->DropList().empty());
    EXPECT_TRUE(board->needUpdateBoard) << "a pass that popped asks for one more";
}

}  // namespace
