// Running out of shots: the defeat with its score count-up, and the out-of-shots offer that sells
// five more shots for 20 coins.
#include <gtest/gtest.h>

#include <vector>

#include "ControllerAccess.h"
#include "app/GameReport.h"
#include "game/core/BubbleKinds.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;
using engine::Vector3;

namespace {

// A fixture for games that end because the launcher runs dry. The tests that play the shots out
// write the purse first, open the level and call ShootAll, which returns once the controller has
// either ended the game or paused it. Each test then checks which of the two happened and follows
// the menus from there.
class DefeatTest : public EndGameTest {
protected:
    // Shoots every bubble of the launcher and waits for the board to find no chance left.
    void ShootAll() {
        PlayReady();
        // The loop also runs while only the waiting bubble is left, because that one still has to
        // move up and be shot. The limit of 10 keeps a launcher that never empties from looping
        // forever.
        for (int shot = 0; shot < 10 && (gc->loadedBubble() || gc->waitingBubble()); ++shot) {
            // The loaded bubble can be missing between two shots, so it is tested before isMoving
            // is read. A failed ASSERT here leaves only ShootAll; the calling test carries on with
            // its own checks.
            ASSERT_TRUE(StepUntil([&] {
                return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0;
            })) << "shot "
                << shot;
            // Even shots lean left and odd ones right, so two shots in a row do not take the same
            // path.
            gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + Vector3(shot % 2 ? 0.4f : -0.4f, 1, 0));
        }
        // Either outcome ends the wait, which lets the same helper serve the defeat and the offer.
        ASSERT_TRUE(StepUntil([&] { return gc->gameEnded() || gc->gamePaused(); }, 600));
    }
    // Looks at direct children only and gives nullptr when none has the name.
    engine::GameObject* Child(engine::GameObject* menu, const std::string& name) {
        for (engine::Transform* t : menu->transform().children())
            if (t->gameObject()->name() == name) return t->gameObject();
        return nullptr;
    }
};

}  // namespace

TEST_F(DefeatTest, OutOfShotsWithFewCoinsIsADefeatWhoseScoreCountsUp) {
    // One coin below the price, the largest purse that must not bring up the offer.
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 19);
    OpenLevel("TwoShots.xml");
    ShootAll();
    EXPECT_TRUE(gc->gameEnded());
    EXPECT_FALSE(gc->gamePaused()) << "no offer below 20 coins";
    EXPECT_EQ(gc->gameResult(), -1);
    EXPECT_FALSE(sc->PauseButton->interactable);
    EXPECT_EQ(CollectGameReport().result, "lost");

    // Set after the game has ended but before the lose menu appears, so the count-up runs to this
    // value.
    gm().CurrentScore = 95;  // a score that counts in steps of 3
    ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 200));
    EXPECT_TRUE(sc->PopupBackground->activeSelf());
    EXPECT_EQ(gc->sceneParts().cat->currentAnimation(), GlobalData::STATE_CAT_LOSE);
    std::vector<std::string> shown;
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        // Only changes are kept, so a text that stays for several steps takes one entry and the
        // indexes below count distinct texts.
        if (shown.empty() || shown.back() != gc->sceneParts().txtLoseScore->text)
            shown.push_back(gc->sceneParts().txtLoseScore->text);
    }
    // Counting 3, 6 and so on to 93 gives 31 texts, and the last step is cut short to land on 95.
    // The minimum of 30 rules out a jump to the end and makes the indexes below valid.
    ASSERT_GE(shown.size(), 30u);
    EXPECT_EQ(shown[1], "Score: 3");
    EXPECT_EQ(shown[2], "Score: 6");
    EXPECT_EQ(shown.back(), "Score: 95");
    EXPECT_FALSE(sc->OutOfBubble->activeSelf());
}

TEST_F(DefeatTest, ASmallScoreIsShownWithoutCounting) {
    for (int score : {0, 29}) {
        OpenLevel("TwoShots.xml");
        PlayReady();
        gm().CurrentScore = score;
        gc->AnnounceDefeated();
        ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 200));
        std::string first;
        for (int i = 0; i < 60 && first.empty(); ++i) {
            engine.Step();
            // For 29, "Score: 0" is skipped as a possible starting text, so a count-up would be
            // caught at its first small number. For 0 that text is itself the answer. If nothing
            // suitable shows within 60 steps, first stays empty and the check fails.
            if (gc->sceneParts().txtLoseScore->text != "Score: 0" || score == 0)
                first = gc->sceneParts().txtLoseScore->text;
        }
        EXPECT_EQ(first, "Score: " + std::to_string(score));
    }
}

TEST_F(DefeatTest, WithTwentyCoinsTheOfferOpensAndBuyingAddsFiveShots) {
    // Exactly the price, so the purse must end at 0.
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 20);
    OpenLevel("TwoShots.xml");
    ShootAll();
    EXPECT_TRUE(gc->gamePaused());
    EXPECT_FALSE(gc->gameEnded());
    Steps(20);
    EXPECT_FALSE(sc->OutOfBubble->activeSelf()) << "the offer opens half a second later";
    ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 30));
    EXPECT_TRUE(sc->btnBuy->activeSelf());
    EXPECT_FALSE(sc->btnWatch->activeSelf()) << "no adverts: no video to watch";
    Steps(32);  // the opening motion

    Click(sc->btnBuy);
    EXPECT_EQ(gm().RemainBubbleShoot, 5);
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), 0);
    EXPECT_NE(SaveFile().find(Entry("Coin", 0)), std::string::npos);
    ASSERT_TRUE(StepUntil([&] { return !sc->OutOfBubble->activeSelf(); }, 40)) << "the offer closes";
    EXPECT_FALSE(sc->PopupBackground->activeSelf());
    EXPECT_FALSE(gc->gamePaused()) << "shots in the budget: play goes on";
    EXPECT_FALSE(gc->gameEnded());
    ASSERT_TRUE(StepUntil([&] { return gc->waitingBubble(); }, 5));
}

TEST_F(DefeatTest, DecliningTheOfferLosesTheGame) {
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 40);
    OpenLevel("TwoShots.xml");
    ShootAll();
    ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
    Steps(32);
    Click(Child(sc->OutOfBubble.get(), "NoThanks"));
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 60));
    EXPECT_EQ(gc->gameResult(), -1);
    // The purse held more than the price, so an unchanged 40 shows that declining costs nothing.
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), 40);
    ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 200));
}

TEST_F(DefeatTest, BuyingWithoutEnoughCoinsShowsTheNotice) {
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 25);
    OpenLevel("TwoShots.xml");
    ShootAll();
    ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
    Steps(32);
    // The purse was rich enough to open the offer, so the refusal has to come from the balance at
    // the moment of the click.
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 12);  // spent elsewhere meanwhile
    Click(sc->btnBuy);
    EXPECT_TRUE(sc->NECoins->activeSelf());
    EXPECT_FALSE(sc->btnWatchNE->activeSelf());
    EXPECT_EQ(gm().RemainBubbleShoot, 0);
    Steps(32);
    Click(Child(sc->NECoins.get(), "OkButton"));
    ASSERT_TRUE(StepUntil([&] { return !sc->NECoins->activeSelf(); }, 40));
    EXPECT_TRUE(sc->OutOfBubble->activeSelf()) << "the offer is still there to decline";
    EXPECT_TRUE(gc->gamePaused());
}

// The last shot flies through two coin bubbles: their coins are still on the way to the purse when
// the board finds no shot left. The test waits for them, so 18 coins and two in flight open the
// offer, while 17 and two lose the game, with the purse and the save at 19 from then on.
TEST_F(DefeatTest, CoinsStillFlyingToThePurseCountForTheOutOfShotsOffer) {
    struct Case {
        int coins;
        bool offer;
    };
    for (Case c : {Case{18, true}, Case{17, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins saved");
        ProgressStore::WriteInt(ProgressStore::COIN_KEY, c.coins);
        // Puts this case's purse into the save file before the level opens; the second case would
        // otherwise start from what the first one left there.
        ProgressStore::Commit();
        OpenLevel("CoinsOnTheLastShot.xml");
        ASSERT_TRUE(
            StepUntil([&] { return gc->gameStarted() && gc->loadedBubble() && !gc->loadedBubble()->isMoving; }));
        ASSERT_FALSE(gc->waitingBubble()) << "one shot in all";
        // Aimed between the two coins, where nothing else is in the way.
        Vector3 between;
        int coinBubbles = 0;
        for (auto& b : board()->_bubbleList)
            if (b && b->ID == BubbleKind::COIN) {
                // Half of each position adds up to the midpoint, for example x = 1 and x = 2 give
                // 1.5. This holds for exactly two coin bubbles, hence the count asserted below.
                between += b->transform()->position() * 0.5f;
                ++coinBubbles;
            }
        ASSERT_EQ(coinBubbles, 2);
        ControllerAccess::Play(*gc).shootDelay = 0;
        gc->ShootBubble(between);
        // Waits for the open menu, not just the pause, since the checks below read the menu's
        // state.
        ASSERT_TRUE(StepUntil([&] { return gc->gameEnded() || sc->OutOfBubble->activeSelf(); }, 300));
        EXPECT_EQ(sc->OutOfBubble->activeSelf(), c.offer);
        EXPECT_EQ(gc->gameEnded(), !c.offer);
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), c.coins + 2) << "both coins are in";
        EXPECT_NE(SaveFile().find(Entry("Coin", c.coins + 2)), std::string::npos) << SaveFile();
        if (c.offer) {
            EXPECT_TRUE(sc->btnBuy->activeSelf()) << "the coins buy the shots, no video is on offer";
            Steps(32);
            Click(sc->btnBuy);
            EXPECT_EQ(gm().RemainBubbleShoot, 5);
            EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), 0);
        }
        Steps(60);
        // Buying leaves 18 + 2 - 20 = 0 and losing leaves 17 + 2 = 19; a coin paid in late would
        // raise either number during the extra 60 steps.
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1), c.offer ? 0 : c.coins + 2)
            << "no coin arrives after the decision";
    }
}
