// Power-ups: what each one changes in the game, and the charge panel that offers them.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "game/gameplay/PowerUp.h"
#include "game/gameplay/PowerUpController.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

// The tests apply power-ups directly through gc->PowerUp and by way of the PowerUpController
// panel, and check the launcher, the budget and the buttons. Combos reported to gc raise the
// panel's progress, progress decides which buttons are interactable, and taking a power-up spends
// it again. A test that writes progress itself must call UpdatePower before it looks at the
// buttons. Each test opens a level and goes through PlayReady first, since the power-ups act on
// bubbles that are already in the launcher.
TEST_F(EndGameTest, RainbowAndBombChangeTheLoadedBubbleAndTheDots) {
    struct Case {
        int id, kind;
    };
    for (Case c : {Case{POWERUP_RAINBOW, 27}, Case{POWERUP_BOMB, 26}}) {
        // The level is opened anew for each kind, because the previous round changed both bubbles
        // and emptied the loaded place.
        OpenLevel("TwoShots.xml");
        PlayReady();
        int waiting = gc->_waitingBubble->ID;
        gc->PowerUp(c.id);
        EXPECT_EQ(gc->_loadedBubble->ID, c.kind);
        EXPECT_EQ(gc->_waitingBubble->ID, waiting);
        EXPECT_EQ(gc->_shootArrow->currentID, c.kind);

        // Without a loaded bubble the waiting one changes and the dots keep their colour.
        int dots = gc->_shootArrow->currentID = 3;
        gc->_loadedBubble.reset();
        gc->PowerUp(c.id);
        EXPECT_EQ(gc->_waitingBubble->ID, c.kind);
        EXPECT_EQ(gc->_shootArrow->currentID, dots);
    }
}

TEST_F(EndGameTest, LongArrowAndMoreShots) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    int shots = gm().RemainBubbleShoot;
    gc->PowerUp(POWERUP_MORE_SHOTS);
    EXPECT_EQ(gm().RemainBubbleShoot, shots + 5);
    // Checked between the two calls, so that extra shots are known not to lengthen the arrow as
    // well.
    EXPECT_FALSE(gc->_arrowUpgraded);
    gc->PowerUp(POWERUP_LONG_ARROW);
    EXPECT_TRUE(gc->_arrowUpgraded);
    int loaded = gc->_loadedBubble->ID;
    gc->PowerUp(4);
    EXPECT_EQ(gm().RemainBubbleShoot, shots + 5) << "an unknown power-up does nothing";
    EXPECT_EQ(gc->_loadedBubble->ID, loaded);
}

TEST_F(EndGameTest, EndlessModeHasNoShotBudgetToAddToOrRunOutOf) {
    OpenLevel("TwoShots.xml", ENDLESS_MODE, 1);
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    // With a full charge both of these buttons would be on in a mode with a budget, so the one
    // that stays off does so because of the mode.
    panel->progress = PowerUpController::FULL_CHARGE;
    panel->UpdatePower();
    EXPECT_TRUE(panel->BtnUpgradeArrow->interactable);
    EXPECT_FALSE(panel->BtnMoreTurn->interactable) << "five more shots mean nothing without a budget";
    gc->PowerUp(POWERUP_MORE_SHOTS);
    EXPECT_EQ(gm().RemainBubbleShoot, 0);

    // A monster's penalty takes nothing, and the launcher goes on reloading shot after shot.
    const int popUps = gc->subTextRoot->childCount();
    // The penalty would announce itself with a text under subTextRoot; an unchanged child count
    // shows that none was made.
    gc->ReduceShootTrigger();
    EXPECT_EQ(gc->subTextRoot->childCount(), popUps);
    // Five shots are more than the two bubbles the launcher holds, so the loop can only finish if
    // new ones are made with the budget at zero.
    for (int shot = 0; shot < 5; ++shot) {
        ASSERT_TRUE(StepUntil([&] { return gc->_loadedBubble && !gc->_loadedBubble->isMoving && gc->shootDelay <= 0; }))
            << "shot " << shot;
        // The aim fans out from -0.8 through 0 to 0.8, so the shots do not all follow one path.
        gc->ShootBubble(gc->LoadedPosition->position() + engine::Vector3(0.4f * (shot - 2), 1, 0));
        EXPECT_EQ(gm().RemainBubbleShoot, 0);
        EXPECT_NE(gc->txtRemain->text.front(), '-');
    }
}

TEST_F(EndGameTest, TheChargeDecidesWhichPowerUpsCanBeTaken) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    ASSERT_NE(panel, nullptr);
    struct Case {
        float progress;
        bool half, full;
        float after;
    };
    // The values lie on and around both thresholds: 10 turns on the bomb and the rainbow, 19.5 is
    // still short of the other two, and 20 turns on everything. UpdatePower also caps the charge,
    // so 26 comes back as 20.
    for (Case c : {Case{5, false, false, 5}, Case{10, true, false, 10}, Case{19.5f, true, false, 19.5f},
                   Case{20, true, true, 20}, Case{26, true, true, 20}}) {
        panel->progress = c.progress;
        panel->UpdatePower();
        EXPECT_EQ(panel->PowerButton->interactable, c.half) << c.progress;
        EXPECT_EQ(panel->BtnBomb->interactable, c.half) << c.progress;
        EXPECT_EQ(panel->BtnWild->interactable, c.half) << c.progress;
        EXPECT_EQ(panel->BtnUpgradeArrow->interactable, c.full) << c.progress;
        EXPECT_EQ(panel->BtnMoreTurn->interactable, c.full) << c.progress;
        EXPECT_FLOAT_EQ(panel->progress, c.after);
    }
    // The last case left the charge at 20, so only the end of the game can turn the buttons off.
    gc->gameEnded = true;
    panel->UpdatePower();
    EXPECT_FALSE(panel->PowerButton->interactable) << "nothing once the game has ended";
    EXPECT_FALSE(panel->BtnMoreTurn->interactable);
}

TEST_F(EndGameTest, ThePanelPausesPlayAndTakingAPowerUpCostsCharge) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    panel->progress = 20;
    panel->UpdatePower();
    Click(panel->PowerButton->gameObject());
    EXPECT_TRUE(panel->PowerUpSelectPanel->activeSelf());
    EXPECT_TRUE(gc->gamePaused);
    // The button that opens the panel is off while the panel is showing, although the charge is
    // still full.
    EXPECT_FALSE(panel->PowerButton->interactable);

    Click(panel->BtnBomb->gameObject());
    EXPECT_EQ(gc->_loadedBubble->ID, 26);
    // A half-charge power-up costs 10, so 20 falls to 10. Taking it also closes the panel and lets
    // play go on.
    EXPECT_FLOAT_EQ(panel->progress, 10);
    EXPECT_FALSE(panel->PowerUpSelectPanel->activeSelf());
    EXPECT_FALSE(gc->gamePaused);
    EXPECT_FALSE(panel->BtnMoreTurn->interactable) << "half the charge is left";

    panel->progress = 20;
    // Called without opening the panel: the cost is taken by ChoosePower itself, and this kind
    // uses the whole 20.
    panel->ChoosePower(POWERUP_MORE_SHOTS);
    EXPECT_FLOAT_EQ(panel->progress, 0);

    // Over a pause the panel does not open, and closing it leaves the pause alone.
    gc->gamePaused = true;
    panel->ShowPowerPanel();
    EXPECT_FALSE(panel->PowerUpSelectPanel->activeSelf());
    // Only a pause the panel made may be ended by closing it, or another pause would be lifted by
    // mistake.
    panel->HidePowerPanel();
    EXPECT_TRUE(gc->gamePaused);
}

TEST_F(EndGameTest, PoppingShotsChargeTheBarMoreForALongerCombo) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    struct Case {
        float before;
        int combo;  // as the board reports it after a shot
        float after;
        bool bounces;  // the power button's cue on reaching a new phase
    };
    // The charge grows by the combo, at most 3 a shot, and stops at 20: combo 7 takes 0 to 3, and
    // 19 plus 3 ends at 20. The cue plays only when 10 or 20 is newly reached, so 9 to 10 bounces
    // while 12 to 14 and 20 to 20 do not.
    for (Case c :
         {Case{0, 0, 0, false}, Case{0, 1, 1, false}, Case{0, 2, 2, false}, Case{0, 3, 3, false}, Case{0, 7, 3, false},
          Case{9, 1, 10, true}, Case{12, 2, 14, false}, Case{19, 3, 20, true}, Case{20, 3, 20, false}}) {
        SCOPED_TRACE("charge " + std::to_string(c.before) + " combo " + std::to_string(c.combo));
        panel->progress = c.before;
        panel->UpdatePower();
        // Stopping the animation first means that a clip found playing afterwards was started by
        // SetComboCount.
        panel->PowerButton->GetComponent<engine::Animation>()->Stop();
        gc->SetComboCount(c.combo);
        EXPECT_FLOAT_EQ(panel->progress, c.after);
        // The filler holds the charge itself, not a fraction of the full charge.
        EXPECT_FLOAT_EQ(panel->PowerFiller->value(), c.after);
        EXPECT_EQ(panel->PowerButton->interactable, c.after >= PowerUpController::HALF_CHARGE);
        EXPECT_EQ(panel->BtnMoreTurn->interactable, c.after >= PowerUpController::FULL_CHARGE);
        EXPECT_EQ(panel->PowerButton->GetComponent<engine::Animation>()->playingClip() == "ButtonEffect", c.bounces);
    }
}

// Here the combo comes from a real shot instead of a direct SetComboCount call, which covers the
// whole path from the board to the panel.
TEST_F(EndGameTest, AShotThatPopsAGroupInPlayChargesTheBar) {
    OpenLevel("NoDragon.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    panel->progress = 4;
    gc->_loadedBubble->SetBubbleColor(1, 0, 0);
    gc->ShootBubble(gc->LoadedPosition->position() + engine::Vector3(0, 1, 0));
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded; }, 300));
    // One popping shot counts as combo 1, so 4 becomes 5, even though that same shot ends the
    // game.
    EXPECT_FLOAT_EQ(panel->progress, 5);
}
