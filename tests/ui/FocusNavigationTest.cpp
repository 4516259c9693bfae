// Where the arrows and Tab take the keys' focus, on a small layout of buttons (canvas units, y up):
//
//              [Play]                  0: 200x60 at (140, 500)
//     [Endless]        [Shop]          1: 120x50 at (40, 400)   2: 120x50 at (320, 404)
//              [Gear]                  3:  50x50 at (215, 300)
//  [Back]                              4:  40x40 at (0, 700)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "engine/FocusNavigation.h"

using engine::FocusMove;
using engine::NextFocus;
using engine::Rect;

namespace {

// The cases refer to these rectangles by index, so changing their order changes what every from
// and to means.
const std::vector<Rect> kLayout = {
    {140, 500, 200, 60}, {40, 400, 120, 50}, {320, 404, 120, 50}, {215, 300, 50, 50}, {0, 700, 40, 40}};

// One move and its expected result. The description also becomes the test's name, so descriptions
// must still differ once turned into identifiers. A to equal to from means the focus stays.
struct Case {
    std::string what;
    int from;
    FocusMove move;
    int to;
};

class FocusNavigation : public ::testing::TestWithParam<Case> {};

TEST_P(FocusNavigation, GoesToTheButtonAPlayerExpects) {
    const Case& c = GetParam();
    EXPECT_EQ(NextFocus(kLayout, c.from, c.move), c.to) << c.what;
}

// Down from Play shows that the nearest centre is not enough: Endless is about 175 away (105 down,
// 140 across) and Gear 205, yet Gear wins for being straight below. Reading order is 4, 0, 1, 2,
// 3: Shop is 4 units higher than Endless but counts as the same row, so left comes first. Tab
// wraps at the ends, while an arrow with no target leaves the focus alone.
INSTANTIATE_TEST_SUITE_P(
    Layout, FocusNavigation,
    ::testing::Values(Case{"down from Play: Gear straight below beats Endless and Shop off to the sides", 0,
                           FocusMove::Down, 3},
                      Case{"up from Gear goes past nothing to Play", 3, FocusMove::Up, 0},
                      Case{"down from Endless: Gear, not Play above", 1, FocusMove::Down, 3},
                      Case{"right from Endless along the row to Shop", 1, FocusMove::Right, 2},
                      Case{"left from Shop back to Endless", 2, FocusMove::Left, 1},
                      Case{"up from Play to Back, the only button above", 0, FocusMove::Up, 4},
                      Case{"nothing left of Endless within reach: the focus stays", 1, FocusMove::Left, 1},
                      Case{"nothing below Gear: the focus stays", 3, FocusMove::Down, 3},
                      Case{"Tab from Back, first in reading order, to Play", 4, FocusMove::Next, 0},
                      Case{"Tab from Play to Endless, the left of the next row though a little lower than Shop", 0,
                           FocusMove::Next, 1},
                      Case{"Tab from Gear, the last, wraps to Back", 3, FocusMove::Next, 4},
                      Case{"Shift+Tab from Back wraps to Gear", 4, FocusMove::Previous, 3},
                      Case{"Shift+Tab from Shop to Endless", 2, FocusMove::Previous, 1},
                      Case{"with no focus an arrow starts at the first in reading order", -1, FocusMove::Down, 4},
                      Case{"a focus index off the list counts as none", 9, FocusMove::Right, 4}),
    [](const ::testing::TestParamInfo<Case>& info) { return casenames::Identifier(info.param.what); });

// With an empty list the answer is -1, the same value that stands for no focus on the way in. With
// one button, arrows find no target and Tab wraps round to where it started, so both give 0.
TEST(FocusNavigationEdges, NoButtonsNoFocusAndALoneButtonKeepsIt) {
    EXPECT_EQ(NextFocus({}, -1, FocusMove::Next), -1);
    std::vector<Rect> one = {{10, 10, 50, 50}};
    for (FocusMove m : {FocusMove::Up, FocusMove::Down, FocusMove::Left, FocusMove::Right, FocusMove::Next})
        EXPECT_EQ(NextFocus(one, 0, m), 0);
}

}  // namespace
