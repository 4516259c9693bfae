// The level catalogue: loading once, failures part way, and the 120 levels that ship with the game.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/BubbleKinds.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"

namespace {

// Loads level files into a catalogue held in global state and checks three things: which levels
// end up in it, what the log says of those that do not, and whether the shipped boards can be
// played. The catalogue outlives a test, so the globals are reset on both sides of each one. Most
// tests first aim the loader at a scratch folder, then load and compare the catalogue with a
// captured log. The tests at the end name no folder, load the built-in levels once per test and
// walk their cells.
class LevelCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameGlobals(); }
    void TearDown() override { ResetGameGlobals(); }
};

// The tests pass the level's own number as its move count, so a Moves value of 49 under level 49
// shows that the right file landed under the right key.
std::string SmallLevel(int moves) {
    return "<Game><Row>1</Row><Row0>10,20,210</Row0><Star1>1</Star1><Star2>2</Star2><Star3>3</Star3><Move>" +
           std::to_string(moves) + "</Move></Game>";
}

TEST_F(LevelCatalogueTest, BrokenFilesInTheMiddleLeaveOutOnlyThemselvesAndAreReportedOnce) {
    coretest::TempFolder dir;
    for (int n = 1; n <= GlobalData::LEVEL_COUNT; ++n)
        coretest::WriteFile(dir.path() / ("Level" + std::to_string(n) + ".xml"), SmallLevel(n));
    // Three different faults: a document cut short, a well-formed one with an impossible row
    // count, and no file at all. They leave 120 - 3 = 117 levels.
    coretest::WriteFile(dir.path() / "Level50.xml", "<Game><Row>1</Row>");
    coretest::WriteFile(dir.path() / "Level51.xml", "<Game><Row>-2147483648</Row></Game>");
    std::filesystem::remove(dir.path() / "Level52.xml");
    ASSERT_TRUE(GlobalData::SetLevelFolder(dir.str()));

    {
        // Each load gets a capture in a block of its own, so its lines are counted apart from
        // those of the other loads.
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        ASSERT_EQ(log.lines().size(), 3u);
        EXPECT_TRUE(log.contains("Level50.xml: not a valid XML document"));
        EXPECT_TRUE(log.contains("Level51.xml: <Row> is -2147483648"));
        EXPECT_TRUE(log.contains("Level52.xml: no such level file; level 52 is left out"));
    }
    // The flag stays false while a level is lacking, which lets the later calls look for it again.
    EXPECT_FALSE(GlobalData::DataLoaded);
    EXPECT_EQ(GlobalData::PreloadedMapData.size(), 117u);
    EXPECT_EQ(GlobalData::FindMapData(49)->Moves, 49);
    EXPECT_EQ(GlobalData::FindMapData(50), nullptr);
    EXPECT_EQ(GlobalData::FindMapData(51), nullptr);
    EXPECT_EQ(GlobalData::FindMapData(53)->Moves, 53);
    EXPECT_EQ(GlobalData::FindMapData(120)->Moves, 120);

    {
        engine::LogCapture log;
        GlobalData::LoadLevelData();  // every game start tries the missing ones again
        // The same three faults were told by the first load, so the repeat is silent. The message
        // is built only on failure, so lines()[0] is not touched when the log is empty.
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }

    // Levels already read are kept, not read again: level 1 may vanish from disk meanwhile.
    coretest::WriteFile(dir.path() / "Level50.xml", SmallLevel(50));
    coretest::WriteFile(dir.path() / "Level51.xml", SmallLevel(51));
    // Level 52 goes from absent to malformed. That is a different fault for the same level, so it
    // is logged again, while 50 and 51 now load without a word.
    coretest::WriteFile(dir.path() / "Level52.xml", "<Game>");
    std::filesystem::remove(dir.path() / "Level1.xml");
    {
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        ASSERT_EQ(log.lines().size(), 1u) << "a new fault is news";
        EXPECT_TRUE(log.contains("Level52.xml: not a valid XML document"));
    }
    coretest::WriteFile(dir.path() / "Level52.xml", SmallLevel(52));
    GlobalData::LoadLevelData();
    EXPECT_TRUE(GlobalData::DataLoaded);
    ASSERT_EQ(GlobalData::PreloadedMapData.size(), 120u);
    EXPECT_EQ(GlobalData::FindMapData(1)->Moves, 1);
    EXPECT_EQ(GlobalData::FindMapData(50)->Moves, 50);
    EXPECT_EQ(GlobalData::FindMapData(121), nullptr);
}

TEST_F(LevelCatalogueTest, ASmallCustomSetNamesTheLevelsItLacksInOneLine) {
    coretest::TempFolder dir;
    for (int n : {1, 2, 3, 5}) coretest::WriteFile(dir.path() / ("Level" + std::to_string(n) + ".xml"), SmallLevel(n));
    ASSERT_TRUE(GlobalData::SetLevelFolder(dir.str()));
    engine::LogCapture log;
    GlobalData::LoadLevelData();
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the first absent file is named. Neighbouring numbers are folded into a range, so 4 and
    // 6 to 120 fit in one line.
    EXPECT_TRUE(log.contains("Level4.xml: no such level file; levels 4, 6 to 120 are left out")) << log.lines()[0];
    EXPECT_EQ(GlobalData::PreloadedMapData.size(), 4u);
}

TEST_F(LevelCatalogueTest, CompleteCatalogueIsNotReadAgain) {
    GlobalData::LoadLevelData();
    ASSERT_TRUE(GlobalData::DataLoaded);
    // An empty folder would cost a log line if it were read, so a silent second load shows that
    // the complete catalogue was left alone.
    coretest::TempFolder empty;
    ASSERT_TRUE(GlobalData::SetLevelFolder(empty.str()));
    engine::LogCapture log;
    GlobalData::LoadLevelData();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(GlobalData::PreloadedMapData.size(), 120u);
}

TEST_F(LevelCatalogueTest, LevelFolderThatIsNoFolderIsReportedAndTheBuiltInLevelsStay) {
    coretest::TempFolder dir;
    coretest::WriteFile(dir.path() / "Level1.xml", SmallLevel(1));
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/nonexistent/levels", "level folder does not exist"},
        {(dir.path() / "Level1.xml").string(), "is not a folder"},
    };
    for (const Case& c : cases) {
        // Without this reset the second case would find the catalogue already complete from the
        // first, and its load would prove nothing.
        GlobalData::ResetForTests();
        engine::LogCapture log;
        EXPECT_FALSE(GlobalData::SetLevelFolder(c.path));
        ASSERT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_NE(log.lines()[0].find(c.path + ": " + c.says), std::string::npos) << log.lines()[0];
        GlobalData::LoadLevelData();
        EXPECT_TRUE(GlobalData::DataLoaded) << c.path;
        EXPECT_EQ(GlobalData::PreloadedMapData.size(), 120u) << "the built-in levels are read";
    }
}

// ---- the shipped levels ----

using Cell = std::array<int, 3>;
bool IsDragon(int code) {
    return BubbleKind::IsDragon(LevelCell::KindOf(code));
}
// A bubble that lets shots through shields a dragon no better than an empty cell does.
bool LetsShotsThrough(int code) {
    return BubbleKind::IsSeeThrough(LevelCell::KindOf(code));
}

// Neighbours on the board: even rows (0, -2, ...) start at the left edge, odd rows are shifted.
std::vector<std::pair<int, int>> Neighbours(int c, int y) {
    // The shift decides which two columns touch in the rows above and below: (5,0) touches 4 and 5
    // in row -1, while (5,-1) touches 5 and 6 in rows 0 and -2. Comparing with 0 also holds for
    // negative odd rows, whose remainder is -1.
    const int s = (y % 2 == 0) ? 1 : 0;
    return {{c - 1, y}, {c - s, y + 1}, {c + 1 - s, y + 1}, {c + 1, y}, {c - s, y - 1}, {c + 1 - s, y - 1}};
}

class ShippedLevelsTest : public LevelCatalogueTest {
protected:
    void SetUp() override {
        LevelCatalogueTest::SetUp();
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        ASSERT_TRUE(GlobalData::DataLoaded);
        // A failed assertion here keeps the test body from running, so the board checks do not
        // pass on a partial catalogue.
        ASSERT_TRUE(log.lines().empty()) << log.lines()[0];
    }
};

TEST_F(ShippedLevelsTest, EveryLevelIsAPlayableBoard) {
    for (const auto& [level, data] : GlobalData::PreloadedMapData) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::map<std::pair<int, int>, int> cells;
        for (const Cell& b : data.BubbleData) {
            ASSERT_GE(b[0], 1);
            ASSERT_LE(b[0], 9);
            ASSERT_LE(b[1], 0);
            // Rows count downwards from 0, so a board of 10 rows uses 0 to -9.
            ASSERT_GT(b[1], -data.MapSizeY);
            const int kind = b[2] / 10, digit = b[2] % 10;
            ASSERT_TRUE(kind >= 1 && kind <= 25 && kind != 17) << b[2];
            ASSERT_LE(digit, 4) << b[2];
            if (IsDragon(b[2])) {
                ASSERT_EQ(digit, 0) << "a frozen or thunder dragon frees no bird";
            }
            // The insertion fails when two bubbles claim the same cell.
            ASSERT_TRUE(cells.emplace(std::pair{b[0], b[1]}, b[2]).second);
        }
        EXPECT_GT(data.Moves, 0);
        EXPECT_LT(data.Targets[0], data.Targets[1]);
        EXPECT_LT(data.Targets[1], data.Targets[2]);

        // Everything hangs from row 0, or it would fall at the first shot.
        std::set<std::pair<int, int>> held;
        std::vector<std::pair<int, int>> stack;
        for (const auto& [pos, code] : cells)
            if (pos.second == 0) stack.push_back(pos);
        while (!stack.empty()) {
            auto p = stack.back();
            stack.pop_back();
            // Neighbours push each other, so a cell can come off the stack more than once.
            // Expanding it only the first time is what ends the loop.
            if (!held.insert(p).second) continue;
            for (auto n : Neighbours(p.first, p.second))
                if (cells.count(n)) stack.push_back(n);
        }
        // Only cells of the board are pushed, so equal sizes mean that no bubble hangs loose.
        EXPECT_EQ(held.size(), cells.size());

        // Some dragon, and none that the first shot can land beside.
        int dragons = 0;
        for (const auto& [pos, code] : cells) {
            if (!IsDragon(code)) continue;
            ++dragons;
            for (auto n : Neighbours(pos.first, pos.second)) {
                // Places beyond the side walls or above row 0 hold no bubbles and need no cover.
                if (n.first < 1 || n.first > 9 || n.second > 0) continue;
                EXPECT_GT(n.second, -data.MapSizeY) << "dragon on the bottom row";
                auto it = cells.find(n);
                EXPECT_TRUE(it != cells.end() && !LetsShotsThrough(it->second))
                    << "dragon at " << pos.first << "," << pos.second << " open at " << n.first << "," << n.second;
            }
        }
        EXPECT_GE(dragons, 1);
    }
}

TEST_F(ShippedLevelsTest, SpecialKindsArriveOneAtATimeAndBoardsGrow) {
    // A kind: a bubble code, or a colour with a special digit.
    auto kindOf = [](int code) {
        // Folds codes into groups: 20 gives 0 for plain colours, 21 gives 101, 70 to 124 give 7,
        // and 210 to 254 give 21.
        const int kind = code / 10, digit = code % 10;
        if (kind >= 21 && kind <= 25) return 21;
        if (kind >= 7 && kind <= 12) return 7;
        if (kind <= 6) return digit == 0 ? 0 : 100 + digit;
        return kind;
    };
    std::map<int, int> firstLevel;  // kind -> first level that has it
    // An existing key is left as it is by emplace, so this yields the first level only as long as
    // the catalogue is walked in ascending order.
    for (const auto& [level, data] : GlobalData::PreloadedMapData)
        for (const Cell& b : data.BubbleData) firstLevel.emplace(kindOf(b[2]), level);
    std::set<int> levelsThatBringSomethingNew;
    for (const auto& [kind, level] : firstLevel) {
        if (kind == 0 || kind == 21) {
            EXPECT_EQ(level, 1);
            continue;
        }
        EXPECT_GT(level, 10) << "kind " << kind << " in the plain first levels";
        EXPECT_TRUE(levelsThatBringSomethingNew.insert(level).second) << "two new kinds on level " << level;
    }
    EXPECT_GE(firstLevel.size(), 12u);

    auto average = [](int from, int to, auto field) {
        double sum = 0;
        for (int n = from; n <= to; ++n) sum += field(*GlobalData::FindMapData(n));
        return sum / (to - from + 1);
    };
    // The boards and the scores grow; the budgets do not have to. They follow from the curve the
    // bots are tuned to, under a cap of 40 shots and gentle steps inside a chapter (BuiltInBoards).
    auto rows = [](const MapData& m) { return double(m.MapSizeY); };
    auto threeStars = [](const MapData& m) { return double(m.Targets[2]); };
    // The unary plus turns both lambdas into plain function pointers. Their closure types differ,
    // and the braced list needs one common type.
    for (auto field : {+rows, +threeStars}) {
        EXPECT_LT(average(1, 20, field), average(51, 70, field));
        EXPECT_LT(average(51, 70, field), average(101, 120, field));
    }
}

}  // namespace
