// Whole games in the game scene: a scripted game of straight shots whose outcome was worked out
// by hand, the victory when the last bubble pops, and the out-of-shots path after every pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"
#include "game/core/Registered.h"
#include "game/gameplay/IGameSceneController.h"

using boardtest::GameSceneTest;
using engine::Vector3;

namespace {

class ScriptedGame : public GameSceneTest {
protected:
    // Fires the loaded bubble towards direction once it may, then lets the shot land, resolve and
    // every animation end.
    void Fire(Vector3 direction) {
        ASSERT_TRUE(StepUntil([&] {
            return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0;
        })) << "no loaded bubble to fire";
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + direction);
        ASSERT_TRUE(
            StepUntil([&] { return gc->ShotsInFlight().empty() && gc->KillList().empty() && gc->DropList().empty(); }));
        for (int i = 0; i < 6 * 60; ++i) engine.Step();
    }

    std::vector<std::string> Board() {
        std::vector<std::string> cells;
        for (auto& b : board()->_bubbleList)
            cells.push_back(std::to_string(b->_positionX) + "," + std::to_string(b->_positionY) + ":" +
                            std::to_string(b->ID) + "." + std::to_string(b->special));
        std::sort(cells.begin(), cells.end());
        return cells;
    }
};

// Four straight shots on Scripted.xml (480 x 800: R = 0.4632, the board's row 0 at y = 3, shots
// rise along x = 0 and so meet column 5 and column 6 of the unshifted rows):
// 1. meets row -2 at y 2.05, steps back into (5,-3): the six colour-1 bubbles pop and the
//    frozen (6,-3) thaws and falls: 7 x (20 + 5) = 175, combo 1.
// 2. meets nothing and rises past row 0: lands in (5,0) among lockers, a group of one: combo 0.
// 3. meets (5,0) and lands in (5,-1): a pair, combo 0.
// 4. meets (5,-1) and lands in (5,-2): the three pop, 3 x 25 = 75, combo 1. Score 250.
// Five shots: after the fourth the budget is 0 and only the loaded bubble is left.
TEST_F(ScriptedGame, FourStraightShotsOnTheScriptedLevel) {
    Open("Scripted.xml");
    PlayReady();
    const std::vector<Vector3> shots = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    for (const Vector3& d : shots) Fire(d);

    const GameManager& gm = *gc->gameManager();
    EXPECT_EQ(gm.CurrentScore, 250);
    EXPECT_EQ(gm.ComboCount, 1);
    EXPECT_EQ(gm.RemainBubbleShoot, 0);
    EXPECT_TRUE(gc->loadedBubble());
    EXPECT_FALSE(gc->waitingBubble());
    EXPECT_EQ(gc->sceneParts().txtRemain->text, "1");
    EXPECT_EQ(gc->sceneParts().txtScore->text, "Score: 250");
    EXPECT_NEAR(gc->sceneParts().Starbar->fillAmount(), 250.0f / 330.0f, 1e-5f);
    EXPECT_TRUE(gc->sceneParts().StarTargetFlags[1]->transform().GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(gc->sceneParts().StarTargetFlags[2]->transform().GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(gc->gameEnded());

    std::vector<std::string> lockers;
    for (int x : {1, 2, 3, 4, 7, 8, 9}) lockers.push_back(std::to_string(x) + ",0:13.0");
    for (int x : {1, 2, 3, 4, 6, 7, 8, 9}) lockers.push_back(std::to_string(x) + ",-1:13.0");
    std::sort(lockers.begin(), lockers.end());
    EXPECT_EQ(Board(), lockers);
    EXPECT_NEAR(board()->transform()->position().y, 3.0f, 1e-5f);
}

TEST_F(ScriptedGame, PoppingTheLastBubbleWinsOnceAndStopsTheBoard) {
    Open("LastPair.xml");
    PlayReady();
    gc->loadedBubble()->SetBubbleColor(1, 0, 0);
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + Vector3(0, 1, 0));
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }));
    EXPECT_EQ(gc->gameResult(), 1);
    EXPECT_TRUE(board()->_bubbleList.empty());
    // The pass that popped asked for one more; an ended game runs none.
    EXPECT_TRUE(board()->needUpdateBoard);
    for (int i = 0; i < 30; ++i) engine.Step();
    EXPECT_TRUE(board()->needUpdateBoard);
}

class CountingScene : public IGameSceneController {
public:
    void ShowGameScene() override {}
    void PauseGame() override {}
    void UpdateBackClick() override {}
    void OpenOutOfBubble() override { ++outOfBubble; }
    int outOfBubble = 0;
};

// Stands in for the game scene and counts the offers it is asked to open, for as long as it lives.
class OfferCount : public CountingScene {
public:
    OfferCount() : before_(Registered<IGameSceneController>::Get()) { Registered<IGameSceneController>::Set(this); }
    ~OfferCount() override { Registered<IGameSceneController>::Set(before_); }

private:
    IGameSceneController* before_;
};

// Fires the game's last shot in the given colour: no shots are left to come and nothing waits
// behind it.
void FireTheLastShot(GameplayController& gc, int colour) {
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 100);
    ControllerAccess::Play(gc).gameManager->RemainBubbleShoot = 0;
    gc.waitingBubble()->Deactive();
    ControllerAccess::Play(gc)._waitingBubble.reset();
    gc.loadedBubble()->SetBubbleColor(colour, 0, 0);
    gc.ShootBubble(gc.sceneParts().LoadedPosition->position() + Vector3(0, 1, 0));
}

struct LastShot {
    const char* name;
    int colour;
    int offers;  // a shot that pops is followed by one more pass
};

class OutOfShots : public ScriptedGame, public ::testing::WithParamInterface<LastShot> {};

TEST_P(OutOfShots, WithNothingLeftToShootEveryPassOffersMoreShots) {
    Open("PairAndLocker.xml");
    PlayReady();
    OfferCount scene;
    FireTheLastShot(*gc, GetParam().colour);
    StepUntil([&] { return scene.outOfBubble > 0; });
    for (int i = 0; i < 120; ++i) engine.Step();
    EXPECT_EQ(scene.outOfBubble, GetParam().offers);
    EXPECT_TRUE(gc->gamePaused());
    EXPECT_FALSE(board()->_bubbleList.empty());
}

// The offer comes a beat after the decision; a game that has ended in that beat offers nothing.
TEST_F(ScriptedGame, AnOfferStillToComeIsDroppedWhenTheGameEnds) {
    Open("PairAndLocker.xml");
    PlayReady();
    OfferCount scene;
    FireTheLastShot(*gc, 3);
    ASSERT_TRUE(StepUntil([&] { return gc->gamePaused(); }));
    EXPECT_EQ(scene.outOfBubble, 0) << "the offer waits its beat";
    gc->AnnounceDefeated();
    for (int i = 0; i < 120; ++i) engine.Step();
    EXPECT_EQ(gc->phase(), GamePhase::Ended);
    EXPECT_EQ(scene.outOfBubble, 0);
}

INSTANTIATE_TEST_SUITE_P(LastShots, OutOfShots,
                         ::testing::Values(LastShot{"popping", 1, 2}, LastShot{"popping nothing", 3, 1}),
                         casenames::ByName());

}  // namespace
