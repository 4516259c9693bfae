// The level reader against small hand-written level files.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"

namespace {

// Loads small numbered level files through MapData::LoadData and compares the filled record and
// the captured log with what each file should give. SetUp points the "levels" prefix at the
// fixture folder, so LoadData(9) reads the Level9.xml kept there. The game globals are reset
// before and after each test because they outlive the fixture object. Sound files are compared
// cell by cell, and broken ones run through a parameterized fixture that expects failure, one log
// line and an untouched record.
class MapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameGlobals();
        engine::Resources::MapPrefix("levels", (coretest::Fixtures() / "levels").string());
    }
    void TearDown() override { ResetGameGlobals(); }
};

using Entry = std::array<int, 3>;

TEST_F(MapDataTest, ReadsCellsWithTheirColumnAndRowAndTheTwoSpecialTexts) {
    engine::LogCapture log;
    MapData data;
    ASSERT_TRUE(data.LoadData(1));
    EXPECT_TRUE(log.lines().empty());
    // An entry is column, negated row, cell code. Columns count from 1 and rows from 0, so {5, -1,
    // 213} is the fifth cell of <Row1>.
    const std::vector<Entry> expected = {
        {1, 0, 10},   {2, 0, 20},  {4, 0, 30},    // "170" keeps its column but makes no bubble
        {1, -1, 150}, {2, -1, 41}, {5, -1, 213},  // "220" reads as 150; blanks around digits are fine
        {1, -2, 10},  {2, -2, 20}, {4, -2, 30},
    };
    EXPECT_EQ(data.BubbleData, expected);
    EXPECT_EQ(data.MapSizeY, 3);
    EXPECT_EQ(data.Targets, (std::array<int, 3>{1000, 2000, 3000}));
    EXPECT_EQ(data.Moves, 25);
    EXPECT_TRUE(data.isStartWithLeft);
}

TEST_F(MapDataTest, NoRowsStillReadsTargetsAndBudget) {
    MapData data;
    ASSERT_TRUE(data.LoadData(2));
    EXPECT_TRUE(data.BubbleData.empty());
    EXPECT_EQ(data.Targets, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(data.Moves, 7);
}

TEST_F(MapDataTest, CellsTheBoardCannotMakeAreLoggedWithRowAndColumnAndLeftEmpty) {
    engine::LogCapture log;
    MapData data;
    ASSERT_TRUE(data.LoadData(9));
    const std::vector<Entry> expected = {
        {1, 0, 10},  {4, 0, 20},                                                       //
        {4, -1, 30}, {5, -1, 30}, {6, -1, 30}, {7, -1, 30}, {8, -1, 30}, {9, -1, 30},  //
        {1, -2, 10}, {2, -2, 20}, {3, -2, 30}, {4, -2, 40},  // the comment splits the text, not the row
    };
    EXPECT_EQ(data.BubbleData, expected);
    // These are exactly the gaps in the expected entries above: a refused cell still counts as a
    // column, so row 0 goes on at column 4.
    const std::vector<std::string> where = {"<Row0> column 2", "<Row0> column 3", "<Row1> column 1",
                                            "<Row1> column 2", "<Row1> column 3", "<Row1> column 10"};
    ASSERT_EQ(log.lines().size(), where.size());
    for (size_t i = 0; i < where.size(); ++i) {
        EXPECT_NE(log.lines()[i].find("Level9.xml: " + where[i]), std::string::npos) << log.lines()[i];
    }
    // The message quotes the cell with its leading blank. With that blank it is no longer the
    // special text "170" that level 1 accepts silently, but a plain code of kind 17, which has no
    // template.
    EXPECT_NE(log.lines()[0].find("\" 170\""), std::string::npos) << log.lines()[0];
}

TEST_F(MapDataTest, TheBubbleCellsAreTheKindsWithATemplate) {
    for (int code = -20; code < 400; ++code) {
        const int kind = code / 10;
        // The last digit of a code does not matter: 169 is kind 16 and passes, 170 to 179 are kind
        // 17 and fail, 279 is kind 27 and passes, 280 fails.
        const bool hasTemplate = code >= 0 && kind >= 1 && kind <= 27 && kind != 17;
        EXPECT_EQ(MapData::IsBubbleCell(code), hasTemplate) << code;
    }
}

struct BrokenLevel {
    int level;
    const char* fault;  // part of the one log line, besides the file name
};

class BrokenLevelTest : public MapDataTest, public ::testing::WithParamInterface<BrokenLevel> {};

TEST_P(BrokenLevelTest, LogsOneLineNamingFileAndFaultAndKeepsTheRecord) {
    const BrokenLevel c = GetParam();
    MapData data;
    // Values that no load would leave by chance, so that a reader which stores fields before it
    // has checked the whole file is caught below.
    data.MapSizeY = 4;
    data.Moves = 99;
    data.BubbleData = {{9, -3, 60}};
    engine::LogCapture log;
    EXPECT_FALSE(data.LoadData(c.level));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Level" + std::to_string(c.level) + ".xml"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos) << log.lines()[0];
    EXPECT_EQ(data.MapSizeY, 4);
    EXPECT_EQ(data.Moves, 99);
    EXPECT_EQ(data.BubbleData, (std::vector<Entry>{{9, -3, 60}}));
}

// The test names are built from the fault texts, so two cases need texts that give different
// identifiers. Levels 10 and 11 lie below and above the accepted row range.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLevelTest,
    ::testing::Values(BrokenLevel{3, "<Row0> column 2 is not an integer"}, BrokenLevel{4, "missing element <Row1>"},
                      BrokenLevel{5, "not a valid XML document"}, BrokenLevel{6, "<Move> is not an integer"},
                      BrokenLevel{7, "no <Game> root element"}, BrokenLevel{8, "<Row0> column 3 is not an integer"},
                      BrokenLevel{10, "<Row> is -2147483648; it must be 0 to 100"},
                      BrokenLevel{11, "<Row> is 101; it must be 0 to 100"},
                      BrokenLevel{12, "<Move> is -1; it must be 0 to 999"}, BrokenLevel{99, "cannot be read"}),
    [](const ::testing::TestParamInfo<BrokenLevel>& info) { return casenames::Identifier(info.param.fault); });

}  // namespace
