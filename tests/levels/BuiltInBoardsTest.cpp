// The built-in levels as a player meets them: open boards of a size that fits the screen, colour
// groups big enough to pop, a dragon in sight, a launcher that deals colours the player can use,
// and budgets for games of a sensible length.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "tools/levelgen/BoardRules.h"

namespace {

using levelgen::BoardFigures;
using levelgen::HexBoard;
namespace Rules = levelgen::Rules;

HexBoard BoardOf(const MapData& data) {
    HexBoard board(data.MapSizeY);
    for (const auto& b : data.BubbleData) board.At({b[0], -b[1]}) = b[2];
    return board;
}

std::string Joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += (out.empty() ? "" : "; ") + f;
    return out;
}

class BuiltInBoards : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameGlobals();
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        ASSERT_TRUE(GlobalData::DataLoaded);
        ASSERT_TRUE(log.lines().empty()) << log.lines()[0];
    }
    void TearDown() override { ResetGameGlobals(); }
};

TEST_F(BuiltInBoards, EveryLevelKeepsTheBoardRules) {
    for (const auto& [level, data] : GlobalData::PreloadedMapData) {
        const HexBoard board = BoardOf(data);
        const BoardFigures f = levelgen::Measure(board);
        std::vector<std::string> faults = levelgen::BoardFaults(level, board, f);
        if (data.Moves > Rules::MAX_BUDGET) faults.push_back("a budget of " + std::to_string(data.Moves));
        EXPECT_TRUE(faults.empty()) << "level " << level << ": " << Joined(faults);
    }
}

TEST_F(BuiltInBoards, BudgetsStepGentlyInsideAChapter) {
    for (int level = 2; level <= GlobalData::LEVEL_COUNT; ++level) {
        if ((level - 1) % 10 <= 1) continue;  // a chapter's opener may stand apart
        const int a = GlobalData::FindMapData(level - 1)->Moves, b = GlobalData::FindMapData(level)->Moves;
        EXPECT_LE(std::max(a, b), Rules::MAX_BUDGET_STEP * std::min(a, b))
            << "levels " << level - 1 << " and " << level << ": " << a << " and " << b << " shots";
    }
}

TEST_F(BuiltInBoards, ManyShapesAreNotTheirOwnMirrorImage) {
    int asymmetric = 0;
    for (const auto& [level, data] : GlobalData::PreloadedMapData)
        asymmetric += !levelgen::Measure(BoardOf(data)).symmetric;
    EXPECT_GE(asymmetric, Rules::MIN_ASYMMETRIC_SHARE * GlobalData::LEVEL_COUNT);
}

}  // namespace
