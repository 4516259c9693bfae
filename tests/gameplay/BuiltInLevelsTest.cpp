// The built-in levels won the way a player often wins them: by cutting the dragon bubble loose, so
// that it falls instead of popping. Each such level must end with its win menu and a saved result.
#include <gtest/gtest.h>

#include <string>

#include "game/core/BubbleKinds.h"
#include "game/core/Registered.h"
#include "gameplay/VictoryTestSupport.h"

namespace {

class BuiltInLevel : public endgame::EndGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(BuiltInLevel, CuttingItsDragonLooseWinsIt) {
    const int level = GetParam();
    GameplayController::WinStreak = 0;  // no rating offer before the win menu
    Open("TwoColours.xml");
    // The scene is open but its board is built a frame later: put the real level in place first.
    GlobalData::ResetForTests();
    GlobalData::helpCards = false;  // level 31's card would hold play
    GlobalData::SetCurrentLevel(level);
    sc = dynamic_cast<GameSceneController*>(Registered<IGameSceneController>::Get());
    ASSERT_NE(sc, nullptr);
    PlayReady();

    // Everything in the top row goes at once, and whatever hung from it falls (the levels below
    // have no dragon in the top row, which could not be cut loose).
    for (auto& b : board()->_bubbleList) {
        if (b->_positionY != 0) continue;
        ASSERT_FALSE(BubbleKind::IsDragon(b->ID)) << "a dragon in the top row";
        board()->_nextProcessList.push_back(b);
    }
    board()->needUpdateBoard = true;
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 10));
    EXPECT_EQ(gc->gameResult(), 1);
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 1500)) << "the victory waits forever";
    EXPECT_NE(SaveFile().find("LevelStar-" + std::to_string(level) + " : "), std::string::npos);
}

// One level for each dragon kind, each with one dragon (31: kind 21, 44: 23, 24: 24, 26: 25). No
// built-in dragon sits in the top row any more (it would start under the HUD), but the boards
// change with the tuning: pick others when one gets a dragon in its top row or a second dragon.
// The full set of levels took as long as the rest of the suite.
INSTANTIATE_TEST_SUITE_P(Levels, BuiltInLevel, ::testing::Values(31, 44, 24, 26),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
