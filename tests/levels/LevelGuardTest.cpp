// Every built-in level can be won: the strong autoplay bot plays each one on a fixed seed and must
// win it within its budget. A change of the generator or of a rule that makes a level unwinnable
// fails here. One test case per level, so CTest spreads them over the cores.
#include <gtest/gtest.h>

#include <string>

#include "app/AutoplayGame.h"
#include "engine/Log.h"
#include "game/core/GlobalData.h"

class BuiltInLevel : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInLevel, IsWonByTheStrongBot) {
    engine::Debug::SetQuiet(true);
    LevelRun run;
    run.level = GetParam();
    run.strength = autoplay::Strength::Strong;
    run.seed = 1;
    GameOutcome o = PlayLevel(run);
    EXPECT_EQ(o.result, GameOutcome::Result::Won)
        << "level " << run.level << ": " << ResultName(o.result) << " after " << o.shots << " of " << o.budget
        << " shots (replay: bubble-rescue --autoplay strong --seed 1 --level " << run.level << ")";
    EXPECT_LE(o.spent, o.budget);
}

INSTANTIATE_TEST_SUITE_P(Levels, BuiltInLevel, ::testing::Range(1, GlobalData::LEVEL_COUNT + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
