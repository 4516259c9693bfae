// The level reader against small hand-written level files.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"

namespace {

class MapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalData::ResetForTests();
        engine::Resources::MapPrefix("levels", (coretest::Fixtures() / "levels").string());
    }
    void TearDown() override { GlobalData::ResetForTests(); }
};

using Entry = std::array<int, 3>;

TEST_F(MapDataTest, ReadsCellsWithTheirColumnAndRowAndTheTwoSpecialTexts) {
    engine::LogCapture log;
    MapData data;
    ASSERT_TRUE(data.LoadData(1));
    EXPECT_TRUE(log.lines().empty());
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

struct BrokenLevel {
    int level;
    const char* fault;  // part of the one log line, besides the file name
};

class BrokenLevelTest : public MapDataTest, public ::testing::WithParamInterface<BrokenLevel> {};

TEST_P(BrokenLevelTest, LogsOneLineNamingFileAndFaultAndKeepsTheRecord) {
    const BrokenLevel c = GetParam();
    MapData data;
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

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLevelTest,
    ::testing::Values(BrokenLevel{3, "<Row0> cell 2 is not an integer"}, BrokenLevel{4, "missing element <Row1>"},
                      BrokenLevel{5, "not a valid XML document"}, BrokenLevel{6, "<Move> is not an integer"},
                      BrokenLevel{7, "no <Game> root element"}, BrokenLevel{8, "<Row0> cell 3 is not an integer"},
                      BrokenLevel{99, "cannot be read"}));

}  // namespace
