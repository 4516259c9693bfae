// Scoring in the game scene: points with the combo, the sixth-combo reward, rescues, the shot
// penalty with its pop-up, the pop and drop lists, the score text and the star bar.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CaseNames.h"
#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"

using boardtest::GameSceneTest;

namespace {

// Reads marker k's lit state from the active flag of its first child object, not of the marker
// itself. k runs from 0 to 2 and is not checked here, so the marker list must hold three entries.
bool Lit(GameplayController* gc, int k) {
    return gc->sceneParts().StarTargetFlags[k]->transform().GetChild(0)->gameObject()->activeSelf();
}

TEST_F(GameSceneTest, TheSceneShowsTheScoreAndAnEmptyStarBar) {
    Open("TwoColours.xml");
    PlayReady();
    // Assertions rather than expectations: a missing text, bar or marker ends the test here,
    // before the lines below dereference it.
    ASSERT_TRUE(gc->sceneParts().txtScore);
    ASSERT_TRUE(gc->sceneParts().Starbar);
    ASSERT_EQ(gc->sceneParts().StarTargetFlags.size(), 3u);
    EXPECT_EQ(gc->sceneParts().txtScore->text, "Score: 0");
    EXPECT_EQ(gc->sceneParts().Starbar->fillAmount(), 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Lit(gc, k));

    // The combo is set directly, so the sum is known: 20 points plus 5 for each of 2 combos make
    // 30. The bar's full length is the last target plus a tenth, 300 + 30 = 330, hence 30 / 330.
    ControllerAccess::Play(*gc).gameManager->ComboCount = 2;
    gc->GiveBubblePoint(20);
    engine.Step();
    EXPECT_EQ(gc->gameManager()->CurrentScore, 30);
    EXPECT_EQ(gc->sceneParts().txtScore->text, "Score: 30");
    EXPECT_NEAR(gc->sceneParts().Starbar->fillAmount(), 30.0f / 330.0f, 1e-6f);
}

struct Bar {
    const char* name;
    GameMode mode;
    std::array<int, 3> targets;
    int last, target;  // endless stage range
    // The score goes in twice, scoreBefore and then score, with a HUD update after each, so a case
    // can show what a second update does to markers set by the first.
    int scoreBefore, score;
    float fill;
    std::array<bool, 3> lit;
};

class StarBar : public GameSceneTest, public ::testing::WithParamInterface<Bar> {};

TEST_P(StarBar, FillAndMarkers) {
    const Bar& c = GetParam();
    Open("TwoColours.xml", c.mode);
    // The start itself fills in the star targets, so the case's own values may go in only once it
    // has run; set earlier, they would be overwritten.
    ASSERT_TRUE(StepUntil([&] { return gc->callStarted(); }));
    GameManager& gm = *ControllerAccess::Play(*gc).gameManager;
    gm.StarTargets = c.targets;
    gm.EndlessLastScore = c.last;
    gm.EndlessTargetScore = c.target;
    gm.CurrentScore = c.scoreBefore;
    // The flag asks for a redraw of the bar and UpdateHUD() clears it, as the last check shows, so
    // it has to be raised again before the second update.
    ControllerAccess::Play(*gc).needUpdateStar = true;
    gc->UpdateHUD();
    gm.CurrentScore = c.score;
    ControllerAccess::Play(*gc).needUpdateStar = true;
    gc->UpdateHUD();
    EXPECT_NEAR(gc->sceneParts().Starbar->fillAmount(), c.fill, 1e-6f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Lit(gc, k), c.lit[k]) << "marker " << k;
    EXPECT_FALSE(gc->needUpdateStar());
}

INSTANTIATE_TEST_SUITE_P(
    Scores, StarBar,
    ::testing::Values(
        Bar{"half way", PUZZLE_MODE, {100, 200, 300}, 0, 0, 0, 165, 0.5f, {true, false, false}},
        // 25 + 25 * 10 / 100 is 27 in whole numbers, not 27.5.
        Bar{"whole-number divisor", PUZZLE_MODE, {10, 20, 25}, 0, 0, 0, 27, 1.0f, {false, false, true}},
        Bar{"two targets passed at once",
            PUZZLE_MODE,
            {100, 200, 300},
            0,
            0,
            50,
            250,
            250.0f / 330,
            {false, true, false}},
        Bar{"nothing unlights", PUZZLE_MODE, {100, 200, 300}, 0, 0, 120, 130, 130.0f / 330, {true, false, false}},
        Bar{"full at most", PUZZLE_MODE, {100, 200, 300}, 0, 0, 0, 900, 1.0f, {false, false, true}},
        Bar{"endless stage", ENDLESS_MODE, {0, 0, 0}, 10000, 20000, 10000, 12500, 0.25f, {false, false, true}}),
    casenames::ByName());

struct Combo {
    int count;
    bool loaded;
    bool special;
};

class ComboReward : public GameSceneTest, public ::testing::WithParamInterface<Combo> {};

TEST_P(ComboReward, EverySixthComboTurnsTheLoadedBubbleIntoABombOrARainbow) {
    Open("TwoColours.xml");
    PlayReady();
    // Taken before the reset below, after which the controller no longer leads to this bubble.
    Bubble* loaded = gc->loadedBubble().get();
    const int before = loaded->ID;
    if (!GetParam().loaded) ControllerAccess::Play(*gc)._loadedBubble.reset();
    gc->SetComboCount(GetParam().count);
    EXPECT_EQ(gc->gameManager()->ComboCount, GetParam().count);
    if (GetParam().special) {
        EXPECT_TRUE(loaded->ID == 26 || loaded->ID == 27) << loaded->ID;
        EXPECT_EQ(loaded->special, 0);
    } else {
        EXPECT_EQ(loaded->ID, before);
    }
}

// 0 is divisible by six as well but must give nothing, and 5 lies just short of a reward. The last
// case has the right count but no loaded bubble.
INSTANTIATE_TEST_SUITE_P(Counts, ComboReward,
                         ::testing::Values(Combo{6, true, true}, Combo{12, true, true}, Combo{18, true, true},
                                           Combo{5, true, false}, Combo{0, true, false}, Combo{6, false, false}),
                         [](const ::testing::TestParamInfo<Combo>& info) {
                             // The count alone would name two cases "combo 6", and GoogleTest
                             // needs a unique name for each.
                             return casenames::Identifier("combo " + std::to_string(info.param.count) +
                                                          (info.param.loaded ? "" : " nothing loaded"));
                         });

TEST_F(GameSceneTest, BothRewardsComeUp) {
    Open("TwoColours.xml");
    PlayReady();
    bool bomb = false, rainbow = false;
    for (int i = 0; i < 40 && !(bomb && rainbow); ++i) {
        // Back to a plain colour in each round: a bomb or rainbow left from the round before would
        // not be replaced, and the second kind could never appear.
        gc->loadedBubble()->SetBubbleColor(1, 0, 0);
        gc->SetComboCount(6);
        bomb |= gc->loadedBubble()->ID == 26;
        rainbow |= gc->loadedBubble()->ID == 27;
    }
    EXPECT_TRUE(bomb && rainbow);
}

// The combo's gift never takes a special bubble away (a rainbow bought for the loaded bubble stays
// a rainbow): it goes to the waiting bubble, or nowhere when that one is special too.
TEST_F(GameSceneTest, TheComboGiftNeverReplacesASpecialBubble) {
    Open("TwoColours.xml");
    PlayReady();
    gc->loadedBubble()->SetBubbleColor(27, 0, 0);
    gc->waitingBubble()->SetBubbleColor(1, 0, 0);
    gc->SetComboCount(6);
    EXPECT_EQ(gc->loadedBubble()->ID, 27);
    const int gift = gc->waitingBubble()->ID;
    EXPECT_TRUE(gift == 26 || gift == 27) << gift;
    // Counts 12, 18 and so on up to 66, each due a reward, while both launcher bubbles are already
    // special.
    for (int i = 0; i < 10; ++i) gc->SetComboCount(12 + 6 * i);
    EXPECT_EQ(gc->loadedBubble()->ID, 27);
    EXPECT_EQ(gc->waitingBubble()->ID, gift);
}

TEST_F(GameSceneTest, AShotPenaltyPopsUpAndNeverTakesTheBudgetBelowZero) {
    Open("TwoColours.xml");
    PlayReady();
    GameManager& gm = *ControllerAccess::Play(*gc).gameManager;
    // Counted relative to what is there already, so other children of the root do not matter.
    const int popUps = gc->sceneParts().subTextRoot->childCount();
    const int budget = gm.RemainBubbleShoot;
    gc->ReduceShootTrigger();
    EXPECT_EQ(gm.RemainBubbleShoot, budget - 1);
    EXPECT_EQ(gc->sceneParts().subTextRoot->childCount(), popUps + 1);
    // The text counts the two launcher bubbles on top of the budget: a budget of 8 drops to 7 and
    // shows 9. No frame is stepped in between, so the call itself must refresh it.
    EXPECT_EQ(gc->sceneParts().txtRemain->text, std::to_string(budget - 1 + 2)) << "shown at once";
    gm.RemainBubbleShoot = 0;
    gc->ReduceShootTrigger();
    EXPECT_EQ(gm.RemainBubbleShoot, 0);
    gm.RemainBubbleShoot = -1;  // endless mode's open budget
    gc->ReduceShootTrigger();
    EXPECT_EQ(gm.RemainBubbleShoot, 0);
    for (int i = 0; i < 120; ++i) engine.Step();
    EXPECT_EQ(gc->sceneParts().subTextRoot->childCount(), popUps) << "the pop-ups take themselves away";
}

TEST_F(GameSceneTest, TheListsRefuseABubbleTheyHoldAndEmptyWhenExecuted) {
    Open("TwoColours.xml");
    PlayReady();
    auto& list = board()->_bubbleList;
    Bubble* a = list[0].get();
    Bubble* b = list[1].get();
    // The first list to take a bubble keeps it: a is refused a second time and by the drop list, b
    // is refused by the kill list, which leaves one bubble in each.
    gc->AddBubbleToKillList(a);
    gc->AddBubbleToKillList(a);
    gc->AddBubbleToDropList(a);
    gc->AddBubbleToDropList(b);
    gc->AddBubbleToKillList(b);
    EXPECT_EQ(gc->KillList().size(), 1u);
    EXPECT_EQ(gc->DropList().size(), 1u);
    gc->ExecuteBubbleLists();
    EXPECT_TRUE(gc->KillList().empty());
    EXPECT_TRUE(gc->DropList().empty());
    EXPECT_TRUE(a->markedToKill);
    // b was only in the drop list, yet executing marks it too.
    EXPECT_TRUE(b->markedToKill);
}

struct Rescue {
    GameMode mode;
    bool clears;
};

class RescueTest : public GameSceneTest, public ::testing::WithParamInterface<Rescue> {};

// This level requires one rescue, so the first one completes it; an endless stage has a
// requirement of -1, which a count of 1 does not meet.
TEST_P(RescueTest, TheFirstRescueClearsALevelButNotAnEndlessStage) {
    Open("TwoColours.xml", GetParam().mode);
    PlayReady();
    // Taken before the rescue, which empties the board's list in a level. No frame follows, so the
    // drop list still holds every bubble that left the board.
    const size_t onBoard = board()->_bubbleList.size();
    gc->IncreaseResource();
    EXPECT_EQ(gc->gameManager()->CurrentResource, 1);
    EXPECT_EQ(board()->_bubbleList.empty(), GetParam().clears);
    EXPECT_EQ(gc->DropList().size(), GetParam().clears ? onBoard : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RescueTest, ::testing::Values(Rescue{PUZZLE_MODE, true}, Rescue{ENDLESS_MODE, false}),
                         [](const ::testing::TestParamInfo<Rescue>& info) {
                             return info.param.mode == PUZZLE_MODE ? "Level" : "EndlessStage";
                         });

}  // namespace
