// Power-ups: what each one changes in the game, and the charge panel that offers them.
#include <gtest/gtest.h>

#include "ControllerAccess.h"
#include "engine/Animation.h"
#include "game/gameplay/PowerUp.h"
#include "game/gameplay/PowerUpController.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

// Checks two layers: the game controller's PowerUp, which applies a power-up and reports whether
// it gave anything, and the panel, which holds the charge and decides what may be taken. Charge
// comes in through SetComboCount when a shot pops bubbles and goes out through ChoosePower, half a
// bar or a whole one. Tests set the charge by hand and call UpdatePower before they read the
// buttons, because the buttons are brought up to date there. Rainbow and bomb change the loaded
// bubble, or the waiting one when none is loaded.
TEST_F(EndGameTest, RainbowAndBombChangeTheLoadedBubbleAndTheDots) {
    struct Case {
        int id, kind;
    };
    for (Case c : {Case{POWERUP_RAINBOW, 27}, Case{POWERUP_BOMB, 26}}) {
        OpenLevel("TwoShots.xml");
        PlayReady();
        int waiting = gc->waitingBubble()->ID;
        gc->PowerUp(c.id);
        EXPECT_EQ(gc->loadedBubble()->ID, c.kind);
        EXPECT_EQ(gc->waitingBubble()->ID, waiting);
        EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, c.kind);

        // Without a loaded bubble the waiting one changes and the dots keep their colour.
        int dots = gc->sceneParts()._shootArrow->currentID = 3;
        ControllerAccess::Play(*gc)._loadedBubble.reset();
        gc->PowerUp(c.id);
        EXPECT_EQ(gc->waitingBubble()->ID, c.kind);
        EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, dots);
    }
}

// A second rainbow or bomb goes to the waiting bubble and never over the first; with both launcher
// bubbles special, or only a special one left, there is nothing to give, and nothing is given.
TEST_F(EndGameTest, ASecondRainbowOrBombGoesToTheWaitingBubbleAndAThirdIsRefused) {
    struct Case {
        int first, second;
    };
    for (Case c : {Case{POWERUP_RAINBOW, POWERUP_RAINBOW}, Case{POWERUP_RAINBOW, POWERUP_BOMB},
                   Case{POWERUP_BOMB, POWERUP_RAINBOW}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // Turns a power-up id into the bubble kind it leaves in the launcher.
        auto kind = [](int id) { return id == POWERUP_RAINBOW ? 27 : 26; };
        OpenLevel("TwoShots.xml");
        PlayReady();
        EXPECT_TRUE(gc->PowerUp(c.first));
        EXPECT_TRUE(gc->CanPowerUp(c.second));
        EXPECT_TRUE(gc->PowerUp(c.second));
        EXPECT_EQ(gc->loadedBubble()->ID, kind(c.first)) << "the first one stays";
        EXPECT_EQ(gc->waitingBubble()->ID, kind(c.second));
        EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, kind(c.first)) << "the dots show the loaded bubble";
        for (int id : {POWERUP_RAINBOW, POWERUP_BOMB}) {
            // CanPowerUp and PowerUp must agree: the first is asked before offering a power-up,
            // the second refuses by its result and changes nothing.
            EXPECT_FALSE(gc->CanPowerUp(id));
            EXPECT_FALSE(gc->PowerUp(id));
        }
        EXPECT_EQ(gc->loadedBubble()->ID, kind(c.first));
        EXPECT_EQ(gc->waitingBubble()->ID, kind(c.second));

        // The last bubble of the budget, special already, has no neighbour to pass it on to.
        ControllerAccess::Play(*gc)._waitingBubble.reset();
        EXPECT_FALSE(gc->PowerUp(c.second));
        EXPECT_EQ(gc->loadedBubble()->ID, kind(c.first));
    }
}

TEST_F(EndGameTest, LongArrowAndMoreShots) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    int shots = gm().RemainBubbleShoot;
    gc->PowerUp(POWERUP_MORE_SHOTS);
    EXPECT_EQ(gm().RemainBubbleShoot, shots + 5);
    // More shots must not touch the aiming line; this also shows that the line was short before
    // the next call.
    EXPECT_FALSE(gc->arrowUpgraded());
    EXPECT_TRUE(gc->PowerUp(POWERUP_LONG_ARROW));
    EXPECT_TRUE(gc->arrowUpgraded());
    EXPECT_FALSE(gc->CanPowerUp(POWERUP_LONG_ARROW)) << "a second longer line gives nothing";
    int loaded = gc->loadedBubble()->ID;
    // The id 4 matches no power-up, so neither the shots nor the loaded bubble may change.
    gc->PowerUp(4);
    EXPECT_EQ(gm().RemainBubbleShoot, shots + 5) << "an unknown power-up does nothing";
    EXPECT_EQ(gc->loadedBubble()->ID, loaded);
}

// In endless mode the shots left stay at 0, which in a level would mean that the launcher has run
// dry.
TEST_F(EndGameTest, EndlessModeHasNoShotBudgetToAddToOrRunOutOf) {
    OpenLevel("TwoShots.xml", ENDLESS_MODE, 1);
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    // With a full bar, charge cannot be what disables a button, so the one that is off is off
    // because it would give nothing.
    panel->progress = PowerUpController::FULL_CHARGE;
    panel->UpdatePower();
    EXPECT_TRUE(panel->BtnUpgradeArrow->interactable);
    EXPECT_FALSE(panel->BtnMoreTurn->interactable) << "five more shots mean nothing without a budget";
    gc->PowerUp(POWERUP_MORE_SHOTS);
    EXPECT_EQ(gm().RemainBubbleShoot, 0);

    // A monster's penalty takes nothing, and the launcher goes on reloading shot after shot.
    const int popUps = gc->sceneParts().subTextRoot->childCount();
    gc->ReduceShootTrigger();
    // The number of pop-up texts is unchanged, so no penalty is announced either.
    EXPECT_EQ(gc->sceneParts().subTextRoot->childCount(), popUps);
    for (int shot = 0; shot < 5; ++shot) {
        // Waits for the reload before each shot; a launcher that stopped making bubbles would fail
        // here.
        ASSERT_TRUE(StepUntil([&] {
            return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0;
        })) << "shot "
            << shot;
        // The sideways aim runs -0.8, -0.4, 0, 0.4, 0.8, which spreads the five shots over the
        // field.
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0.4f * (shot - 2), 1, 0));
        EXPECT_EQ(gm().RemainBubbleShoot, 0);
        // The label must not count below zero, so its first character may not be a minus sign.
        EXPECT_NE(gc->sceneParts().txtRemain->text.front(), '-');
    }
}

// The bar is earned: a game begins with nothing to spend, in either mode.
TEST_F(EndGameTest, AGameBeginsWithAnEmptyBar) {
    for (GameMode mode : {PUZZLE_MODE, ENDLESS_MODE}) {
        SCOPED_TRACE(mode == PUZZLE_MODE ? "a level" : "endless");
        OpenLevel("TwoShots.xml", mode, 1);
        PlayReady();
        auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->progress, 0);
        EXPECT_FALSE(panel->PowerButton->interactable);
        EXPECT_FALSE(panel->BtnBomb->interactable);
        EXPECT_FALSE(panel->BtnWild->interactable);
    }
}

TEST_F(EndGameTest, TheChargeDecidesWhichPowerUpsCanBeTaken) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    ASSERT_NE(panel, nullptr);
    // Half the bar opens the power button, bomb and rainbow; the full bar opens the longer line
    // and more shots. The last field is the charge after UpdatePower, which cuts 26 down to 20 and
    // leaves 19.5 as it is, still short of full.
    struct Case {
        float progress;
        bool half, full;
        float after;
    };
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
    // The last case left the charge at 20, so the end of the game is the only thing that can turn
    // the buttons off.
    ControllerAccess::SetPhase(*gc, GamePhase::Ended);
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
    // Opening the panel pauses play and disables the button that opened it; a choice closes the
    // panel and lifts the pause.
    Click(panel->PowerButton->gameObject());
    EXPECT_TRUE(panel->PowerUpSelectPanel->activeSelf());
    EXPECT_TRUE(gc->gamePaused());
    EXPECT_FALSE(panel->PowerButton->interactable);

    Click(panel->BtnBomb->gameObject());
    EXPECT_EQ(gc->loadedBubble()->ID, 26);
    // A bomb costs half a bar, 20 - 10 = 10, which is too little for more shots.
    EXPECT_FLOAT_EQ(panel->progress, 10);
    EXPECT_FALSE(panel->PowerUpSelectPanel->activeSelf());
    EXPECT_FALSE(gc->gamePaused());
    EXPECT_FALSE(panel->BtnMoreTurn->interactable) << "half the charge is left";

    panel->progress = 20;
    // More shots takes the whole bar. ChoosePower is called directly here, without opening the
    // panel first.
    panel->ChoosePower(POWERUP_MORE_SHOTS);
    EXPECT_FLOAT_EQ(panel->progress, 0);

    // Over a pause the panel does not open, and closing it leaves the pause alone.
    gc->SetGamePaused(true);
    panel->ShowPowerPanel();
    EXPECT_FALSE(panel->PowerUpSelectPanel->activeSelf());
    panel->HidePowerPanel();
    EXPECT_TRUE(gc->gamePaused());
}

// A combo of 1, 2 or 3 adds that much charge and a longer one still adds 3, so a combo of 7 gives
// 3. The bar stops at 20: 19 + 3 ends there.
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
    // The button bounces when the charge crosses 10 or 20: 9 + 1 and 19 + 3 do so, 12 + 2 stays
    // between them, and a bar already at 20 reaches nothing new.
    for (Case c :
         {Case{0, 0, 0, false}, Case{0, 1, 1, false}, Case{0, 2, 2, false}, Case{0, 3, 3, false}, Case{0, 7, 3, false},
          Case{9, 1, 10, true}, Case{12, 2, 14, false}, Case{19, 3, 20, true}, Case{20, 3, 20, false}}) {
        SCOPED_TRACE("charge " + std::to_string(c.before) + " combo " + std::to_string(c.combo));
        panel->progress = c.before;
        panel->UpdatePower();
        // Stops any clip left from the previous case or started by UpdatePower, so that what plays
        // afterwards comes from SetComboCount.
        panel->PowerButton->GetComponent<engine::Animation>()->Stop();
        gc->SetComboCount(c.combo);
        EXPECT_FLOAT_EQ(panel->progress, c.after);
        EXPECT_FLOAT_EQ(panel->PowerFiller->value(), c.after);
        EXPECT_EQ(panel->PowerButton->interactable, c.after >= PowerUpController::HALF_CHARGE);
        EXPECT_EQ(panel->BtnMoreTurn->interactable, c.after >= PowerUpController::FULL_CHARGE);
        EXPECT_EQ(panel->PowerButton->GetComponent<engine::Animation>()->playingClip() == "ButtonEffect", c.bounces);
    }
}

// Goes the whole way from a real shot to the bar instead of calling SetComboCount by hand. The
// shot also ends the game, and its charge must still be counted.
TEST_F(EndGameTest, AShotThatPopsAGroupInPlayChargesTheBar) {
    OpenLevel("NoDragon.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    panel->progress = 4;
    // Sets the colour by hand so that a shot straight up meets a group it can pop.
    gc->loadedBubble()->SetBubbleColor(1, 0, 0);
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(0, 1, 0));
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 300));
    // One popping shot is a combo of 1, so 4 becomes 5.
    EXPECT_FLOAT_EQ(panel->progress, 5);
}

// The panel offers only what would give the game something, and a choice that gives nothing costs
// no charge: a third rainbow with both launcher bubbles special, a second longer line.
TEST_F(EndGameTest, ThePanelNeverTakesChargeForAPowerUpThatGivesNothing) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* panel = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    // Refills the bar before each opening, so a disabled button in this test means the power-up
    // would give nothing, not that charge is short.
    auto open = [&] {
        panel->progress = PowerUpController::FULL_CHARGE;
        panel->UpdatePower();
        Click(panel->PowerButton->gameObject());
        ASSERT_TRUE(panel->PowerUpSelectPanel->activeSelf());
    };
    open();
    // The rainbow goes to the loaded bubble and the bomb below to the waiting one, after which
    // neither kind has a place left.
    Click(panel->BtnWild->gameObject());
    open();
    EXPECT_TRUE(panel->BtnWild->interactable) << "the waiting bubble can still take one";
    Click(panel->BtnBomb->gameObject());
    EXPECT_EQ(gc->loadedBubble()->ID, 27);
    EXPECT_EQ(gc->waitingBubble()->ID, 26);
    EXPECT_FLOAT_EQ(panel->progress, PowerUpController::FULL_CHARGE - PowerUpController::HALF_CHARGE);

    open();
    EXPECT_FALSE(panel->BtnWild->interactable);
    EXPECT_FALSE(panel->BtnBomb->interactable);
    EXPECT_TRUE(panel->BtnUpgradeArrow->interactable);
    // Calls ChoosePower directly, past the disabled button, to test that the choice itself is
    // refused and not just hidden.
    panel->ChoosePower(POWERUP_RAINBOW);
    EXPECT_FLOAT_EQ(panel->progress, PowerUpController::FULL_CHARGE) << "refused: no charge taken";
    EXPECT_TRUE(panel->PowerUpSelectPanel->activeSelf()) << "the panel waits for another choice";
    // The panel is still open after the refusal, so this choice needs no new opening.
    Click(panel->BtnUpgradeArrow->gameObject());
    EXPECT_TRUE(gc->arrowUpgraded());

    open();
    EXPECT_FALSE(panel->BtnUpgradeArrow->interactable) << "the line is long already";
    EXPECT_TRUE(panel->BtnMoreTurn->interactable);
    panel->ChoosePower(POWERUP_LONG_ARROW);
    EXPECT_FLOAT_EQ(panel->progress, PowerUpController::FULL_CHARGE);
    // The refused choice left the panel open and play paused; closing the panel has to lift that
    // pause.
    panel->HidePowerPanel();
    EXPECT_FALSE(gc->gamePaused());
}
