// The kind table every part of the game and the level generator branch on: each code's kind and the
// questions asked of it, pinned code by code so that a shifted range shows here first.
#include <gtest/gtest.h>

#include <string>

#include "game/core/BubbleKinds.h"

namespace {

// The answers expected for a run of codes. Both ends are included, so a single code has first
// equal to last.
struct KindRow {
    int first, last;
    const char* name;
    // The table fills these by position and they are all bools, so two swapped columns would still
    // compile. Keep this order in step with the table's heading.
    bool colour, spreading, dragon, monster, seeThrough, launcherSpecial, boardKind;
};

// clang-format off
const KindRow kRows[] = {
    //  codes    name            colour spread dragon monster seeThr launch board
    {0,  0,  "none",             false, false, false, false, false, false, false},
    {1,  6,  "colour",           true,  false, false, false, false, false, true},
    {7,  12, "spreading",        false, true,  false, false, false, false, true},
    {13, 14, "locker",           false, false, false, false, false, false, true},
    {15, 16, "monster",          false, false, false, true,  false, false, true},
    {17, 17, "unused",           false, false, false, false, false, false, false},
    {18, 18, "black hole",       false, false, false, false, false, false, true},
    {19, 20, "transparent, coin",false, false, false, false, true,  false, true},
    {21, 25, "dragon",           false, false, true,  false, false, false, true},
    {26, 27, "bomb, rainbow",    false, false, false, false, false, true,  true},
    {28, 31, "overlay and above",false, false, false, false, false, false, false},
};
// clang-format on

TEST(BubbleKinds, EveryCodeAnswersAsItsKind) {
    for (const KindRow& row : kRows) {
        // The runs join up from 0 to 31, so codes without a kind, such as 17 and 28 to 31, are
        // asked too and must answer no to everything.
        for (int id = row.first; id <= row.last; ++id) {
            SCOPED_TRACE(std::string(row.name) + " code " + std::to_string(id));
            EXPECT_EQ(BubbleKind::IsColour(id), row.colour);
            EXPECT_EQ(BubbleKind::IsSpreading(id), row.spreading);
            EXPECT_EQ(BubbleKind::IsDragon(id), row.dragon);
            EXPECT_EQ(BubbleKind::IsMonster(id), row.monster);
            EXPECT_EQ(BubbleKind::IsSeeThrough(id), row.seeThrough);
            EXPECT_EQ(BubbleKind::IsLauncherSpecial(id), row.launcherSpecial);
            // This is wider than the other questions: it holds for 1 to 27 except 17, so a bomb or
            // a rainbow is both a launcher special and a board kind.
            EXPECT_EQ(BubbleKind::IsBoardKind(id), row.boardKind);
        }
    }
}

// Level cells are built from these numbers, so renumbering a constant would change what existing
// level files mean.
TEST(BubbleKinds, NamedCodesAreTheLevelFilesNumbers) {
    EXPECT_EQ(BubbleKind::LOCKER, 13);
    EXPECT_EQ(BubbleKind::LOCKER_BOMBPROOF, 14);
    EXPECT_EQ(BubbleKind::MONSTER_SWALLOW, 15);
    EXPECT_EQ(BubbleKind::MONSTER, 16);
    EXPECT_EQ(BubbleKind::BLACK_HOLE, 18);
    EXPECT_EQ(BubbleKind::TRANSPARENT, 19);
    EXPECT_EQ(BubbleKind::COIN, 20);
    EXPECT_EQ(BubbleKind::BOMB, 26);
    EXPECT_EQ(BubbleKind::RAINBOW, 27);
    EXPECT_EQ(BubbleKind::FROST_OVERLAY, 28);
    EXPECT_EQ(BubbleKind::THUNDER_OVERLAY, 30);
    // Ties the two runs together: 7 - 6 = 1, so spreading codes 7 to 12 fall on colours 1 to 6 in
    // the same order.
    EXPECT_EQ(BubbleKind::SPREAD_FIRST - BubbleKind::SPREAD_OFFSET, BubbleKind::COLOUR_FIRST);
}

TEST(BubbleKinds, ALevelCellSplitsIntoKindAndDigit) {
    struct Case {
        int cell, kind, special;
    };
    // A cell is the kind times ten plus a digit for its special state. 213 is kind 21 with digit
    // 3, which shows that the kind may take two digits, while 64 is colour 6 with digit 4.
    const Case cases[] = {{11, 1, BubbleSpecial::FROZEN},
                          {213, 21, BubbleSpecial::THUNDER},
                          {64, 6, BubbleSpecial::FROZEN_THUNDER},
                          {170, BubbleKind::UNUSED, 0},
                          {262, 26, BubbleSpecial::FROZEN_TWICE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(LevelCell::KindOf(c.cell), c.kind);
        EXPECT_EQ(LevelCell::SpecialOf(c.cell), c.special);
        // Putting the parts together again must give the same cell, so splitting and making have
        // to change together.
        EXPECT_EQ(LevelCell::Make(c.kind, c.special), c.cell);
    }
    // An empty cell is the unused kind 17 with digit 0, not the number 0, so code that looks for
    // gaps must compare with this value.
    EXPECT_EQ(LevelCell::EMPTY_CELL, 170);
}

}  // namespace
