// The game scene's controller: the start a frame after the scene opens, the pause toggle with its
// motions, the back key, and the end-of-game buttons that restart, go home or continue.
#include <gtest/gtest.h>

#include "ControllerAccess.h"
#include "content/Scenes.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "game/core/GameGlobals.h"
#include "game/core/Registered.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SceneNames.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

namespace {

// Drives the game scene frame by frame through the fixture it inherits and checks what the
// controller, the gameplay object and the dialogs show after each press. Most tests open a level,
// bring it into play with PlayReady, cause an event, then step until a flag turns or a frame limit
// runs out. The helpers press the back key, raise the out-of-shots offer and watch a dialog for
// frames where play slips through. Tests that change scene inside a loop clear sc before the next
// round. The last two tests open no level: they check the scene registration and the reset of the
// static game values.
class GameSceneControllerTest : public EndGameTest {
protected:
    // The press and the release each get a frame of their own, so one call costs two frames. A
    // test that looks at a motion right after it is already two frames in.
    void BackKey() {
        platform().BackDown();
        engine.Step();
        platform().BackUp();
        engine.Step();
    }
    // The out-of-shots offer as play opens it, with 20 coins in the purse, fully grown.
    void OpenOutOfShotsOffer() {
        // With 20 coins the offer's buy button succeeds, with 19 it raises the coins notice
        // instead; the tests below use both.
        ProgressStore::WriteInt(ProgressStore::COIN_KEY, 20);
        gm().RemainBubbleShoot = 0;
        gc->ShowOutOfBubble();
        // The offer opens some frames after the call, so it is waited for, and the next 32 frames
        // let it finish growing before a test presses anything on it. A failed assertion leaves
        // only this helper, which is why its callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
        Steps(32);
    }
    // Steps n frames and fails at the first one where play runs or the pause menu shows while the
    // dialog is still up.
    void ExpectHeldWhileUp(engine::GameObject* dialog, int n, const char* what) {
        // A frame with the dialog hidden is skipped rather than ending the loop, so exactly n
        // frames pass unless an assertion fails, and the watch resumes if the dialog shows again.
        for (int i = 0; i < n; ++i) {
            engine.Step();
            if (!dialog->activeSelf()) continue;
            ASSERT_TRUE(gc->gamePaused()) << what << ": play resumed beneath the dialog, frame " << i;
            ASSERT_FALSE(sc->PauseMenu->activeSelf()) << what << ": the pause menu opened beneath, frame " << i;
        }
    }
    // Searches the direct children only and gives the first match, or null. The callers pass the
    // result straight on, so the name must be that of a direct child of the menu.
    engine::GameObject* Child(engine::GameObject* menu, const std::string& name) {
        for (engine::Transform* t : menu->transform().children())
            if (t->gameObject()->name() == name) return t->gameObject();
        return nullptr;
    }
};

}  // namespace

TEST_F(GameSceneControllerTest, TheGameStartsAFrameAfterTheSceneOpensBehindAFade) {
    // The counter is static and outlives a scene, so the test compares with its value before the
    // opening instead of with zero.
    int before = GameSceneController::CountGamePlay;
    OpenLevel("TwoShots.xml");
    // The start is spread over two frames: the first counts the game and shows the fade, the
    // second starts the gameplay. Checking between the steps pins that order.
    EXPECT_FALSE(gc->callStarted());
    engine.Step();
    EXPECT_EQ(GameSceneController::CountGamePlay, before + 1);
    EXPECT_TRUE(sc->FadeObject->activeSelf());
    engine.Step();
    EXPECT_TRUE(gc->callStarted());
    for (auto& label : gc->sceneParts().txtLevelLabels)
        EXPECT_TRUE(label->text == "900" || label->text == "Level 900") << label->text;
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone(); }));
    auto* fade = sc->FadeObject->GetComponent<engine::Animation>();
    EXPECT_EQ(fade->playingClip(), "FadeIn");
    ASSERT_TRUE(StepUntil([&] { return !sc->FadeObject->activeSelf(); }, 60)) << "the fade uncovers the scene";
}

TEST_F(GameSceneControllerTest, TheBackKeyPausesAndResumesWithTheDialogMotions) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    BackKey();
    EXPECT_TRUE(gc->gamePaused());
    EXPECT_TRUE(sc->PauseMenu->activeSelf());
    EXPECT_TRUE(sc->PopupBackground->activeSelf());
    EXPECT_FALSE(sc->PauseButton->interactable);
    // Only the two frames of the key press have passed, so the menu is active but still small; 30
    // more bring it to full size.
    EXPECT_LT(sc->PauseMenu->transform().localScale().x, 0.5f) << "the menu grows in";
    Steps(30);
    EXPECT_FLOAT_EQ(sc->PauseMenu->transform().localScale().x, 1.0f);

    BackKey();
    // The second press only starts the closing motion. The pause is lifted at its end, so two
    // frames after the press the game must still be held.
    EXPECT_TRUE(gc->gamePaused()) << "play resumes when the closing motion ends";
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused(); }, 40));
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
    EXPECT_FALSE(sc->PopupBackground->activeSelf());
    EXPECT_TRUE(sc->PauseButton->interactable);
}

TEST_F(GameSceneControllerTest, TheSceneIsIdleWhileThePauseMenuStandsOpenAndUntouched) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    EXPECT_FALSE(engine.idle()) << "in play";
    BackKey();
    int grown = 0;
    // Counts the frames until the engine reports idle, with 40 as the cap so that an engine that
    // never idles fails the checks below instead of hanging the test. The two frames inside
    // BackKey and the 28 demanded here make up the 30 of the growing motion.
    for (; grown < 40 && !engine.idle(); ++grown) engine.Step();
    EXPECT_GE(grown, 28) << "not idle while the menu grows in (half a second)";
    EXPECT_EQ(sc->PauseMenu->transform().localScale(), engine::Vector3::one()) << "idle once it has grown";
    platform().MouseDown({460, 300});  // beside the menu, on the dimmed board
    engine.Step();
    // The held finger alone ends the idle state, though it presses no control; one frame after the
    // release the scene is idle again.
    EXPECT_FALSE(engine.idle()) << "a finger down";
    platform().MouseUp({460, 300});
    engine.Step();
    EXPECT_TRUE(engine.idle());
    BackKey();
    EXPECT_FALSE(engine.idle()) << "while the menu closes";
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused(); }, 40));
    EXPECT_FALSE(engine.idle()) << "back in play";
    // Open again: idle only when this opening has ended too.
    BackKey();
    // An idle state left over from the first opening would show up here, before the menu has grown
    // a second time.
    EXPECT_FALSE(engine.idle()) << "growing in again";
    ASSERT_TRUE(StepUntil([&] { return engine.idle(); }, 40));
}

TEST_F(GameSceneControllerTest, BehindTheOpenPauseMenuEverySecondFrameIsDrawn) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    // Runs the given number of engine steps and returns how many of them were rendered: an equal
    // count means every frame was drawn, half of it every second one.
    auto drawnOver = [&](int steps) {
        const int before = platform().framesRendered();
        Steps(steps);
        return platform().framesRendered() - before;
    };
    EXPECT_EQ(drawnOver(60), 60) << "in play";
    BackKey();
    EXPECT_EQ(drawnOver(20), 20) << "while the menu grows in";
    // With the 2 frames of the key press and the 20 just counted, these bring the total to 42,
    // past the 30 the menu needs to grow, so the next count starts with the scene idle.
    Steps(20);
    // An even number of steps gives exactly half whichever frame of a pair is drawn first: 60
    // gives 30 here, and 10 gives 5 after the release.
    EXPECT_EQ(drawnOver(60), 30) << "the menu open and nothing touched";
    platform().MouseDown({460, 300});
    // One frame takes in the press before counting starts; otherwise the count could include a
    // frame still paced as idle.
    engine.Step();
    EXPECT_EQ(drawnOver(10), 10) << "a finger held down";
    platform().MouseUp({460, 300});
    Steps(2);
    EXPECT_EQ(drawnOver(10), 5) << "let go";
    BackKey();
    engine.Step();
    EXPECT_EQ(drawnOver(20), 20) << "while the menu closes";
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused(); }, 40));
    EXPECT_EQ(drawnOver(60), 60) << "back in play";
}

TEST_F(GameSceneControllerTest, ThePauseAndResumeButtonsActAfterTheirEffects) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    Click(sc->PauseButton->gameObject());
    EXPECT_FALSE(gc->gamePaused()) << "0.1 s after the press";
    ASSERT_TRUE(StepUntil([&] { return gc->gamePaused(); }, 10));
    Steps(32);
    Click(sc->ResumeButton->gameObject());
    // Two waits add up here, the button's own effect and then the closing motion, so the limit is
    // 60 frames where the back key gets 40.
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused(); }, 60));

    // After the game has ended the pause does nothing.
    ControllerAccess::SetPhase(*gc, GamePhase::Ended);
    // Called directly instead of through the button, so that it is PauseGame itself that must
    // refuse once the phase is Ended.
    sc->PauseGame();
    EXPECT_FALSE(gc->gamePaused());
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
}

// Restart reloads the game scene through the transition scene: with the loading picture in level
// mode, without it (and from stage one) in endless mode.
TEST_F(GameSceneControllerTest, RestartReloadsTheGameSceneThroughTheTransitionScene) {
    struct Case {
        const char* name;
        GameMode mode;
        int level, levelAfter;
        bool picture;
    };
    for (Case c : {Case{"level mode", PUZZLE_MODE, boardtest::kFixtureLevel, boardtest::kFixtureLevel, true},
                   Case{"endless", ENDLESS_MODE, 4, 1, false}}) {
        SCOPED_TRACE(c.name);
        OpenLevel("TwoShots.xml", c.mode, c.level);
        // The endless case restarts on level 1, so entry 1 of the preloaded maps is filled before
        // the reload.
        GlobalData::PreloadedMapData[1] = endgame::Level("TwoShots.xml");
        PlayReady();
        // A score other than zero, so that the 0 read after the reload can only come from a game
        // begun anew.
        gm().CurrentScore = 777;
        int games = GameSceneController::CountGamePlay;
        sc->DoAction(1);
        // DoAction only asks for the change of scene; the transition scene becomes active in the
        // next step.
        engine.Step();
        ASSERT_EQ(engine.scenes().activeSceneName(), SceneNames::TRANSITION);
        EXPECT_EQ(LoadingSceneController::NeedGraphic, c.picture);
        engine::GameObject* picture = nullptr;
        // The picture object must exist in both cases and only its active state differs, so it is
        // picked out of the full object list first and its state is checked a step later.
        for (auto& obj : engine.objects())
            if (obj->name() == "LoadingCanvas") picture = obj.get();
        ASSERT_NE(picture, nullptr);
        Steps(1);
        EXPECT_EQ(picture->activeSelf(), c.picture);
        Steps(4);
        EXPECT_EQ(engine.scenes().activeSceneName(), GameScene::NAME);
        EXPECT_EQ(GameSceneController::CountGamePlay, games + 1) << "a new scene controller started";
        // The fixture's pointers were set for the scene that has gone, so the new gameplay object
        // is fetched from the registry.
        ASSERT_TRUE(Registered<GameplayController>::Get());
        ASSERT_TRUE(Registered<GameplayController>::Get()->gameManager());
        EXPECT_EQ(Registered<GameplayController>::Get()->gameManager()->CurrentScore, 0);
        EXPECT_EQ(GlobalData::GetCurrentLevel(), c.levelAfter);
        // The controller went with its scene; clearing the pointer keeps it from being used before
        // OpenLevel runs again.
        sc = nullptr;
    }
}

// Next in level mode queues the play dialog of the following level (never past 120) and goes to the
// map at once with the fade request and the map builder reset.
TEST_F(GameSceneControllerTest, NextQueuesTheFollowingLevelsDialogOnTheMap) {
    for (auto [level, queued] : {std::pair{7, 8}, std::pair{120, 120}}) {
        SCOPED_TRACE(level);
        OpenLevel("TwoShots.xml", PUZZLE_MODE, level);
        PlayReady();
        // Each static is first set to the opposite of what is expected (120 against 0, true
        // against false, false against true), so a value that DoAction leaves alone fails the
        // test.
        BranchPairSetup::BtnCounter = 120;
        LevelSelectController::FinishedSetup = true;
        GameSceneController::needShowFade = false;
        sc->DoAction(0);
        // All of these are checked before the next step, since DoAction must have set them by the
        // time the map scene opens and reads them.
        EXPECT_TRUE(LevelSelectController::needShowPlayDialog);
        EXPECT_EQ(LevelSelectController::QueuedLevel, queued);
        EXPECT_TRUE(GameSceneController::needShowFade);
        EXPECT_EQ(BranchPairSetup::BtnCounter, 0);
        EXPECT_FALSE(LevelSelectController::FinishedSetup);
        engine.Step();
        EXPECT_EQ(engine.scenes().activeSceneName(), SceneNames::LEVEL_SELECT) << "at once, not through the transition";
        sc = nullptr;
    }
}

// The back key with a dialog up answers for the topmost one, the way its own close or "no" control
// would; it never lets play run beneath it.
TEST_F(GameSceneControllerTest, TheBackKeyOnTheOutOfShotsOfferSaysNoThanks) {
    struct Case {
        const char* name;
        int shotsAtClose;  // what the offer's close finds: none left loses, some left plays on
        bool lost;
    };
    for (Case c : {Case{"no shots left", 0, true}, Case{"shots left", 3, false}}) {
        SCOPED_TRACE(c.name);
        OpenLevel("TwoShots.xml");
        PlayReady();
        ASSERT_NO_FATAL_FAILURE(OpenOutOfShotsOffer());
        // Set after the offer has opened, because the outcome hangs on the shots found at its
        // close: 0 ends the game with result -1, 3 leaves it running with result 0.
        gm().RemainBubbleShoot = c.shotsAtClose;
        gm().CurrentScore = 95;
        BackKey();
        // Pressed again while the offer shrinks away, and its own "No thanks" too.
        BackKey();
        Click(Child(sc->OutOfBubble.get(), "NoThanks"));
        // The offer has been answered three times by now. Frames after it has gone are not
        // checked, because with shots left play rightly runs again from then on.
        ExpectHeldWhileUp(sc->OutOfBubble.get(), 40, "after the back key");
        EXPECT_FALSE(sc->OutOfBubble->activeSelf());
        EXPECT_FALSE(sc->PauseMenu->activeSelf());
        EXPECT_EQ(gc->gameEnded(), c.lost);
        EXPECT_EQ(gc->gameResult(), c.lost ? -1 : 0);
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0), 20) << "nothing is bought";
        if (c.lost) {
            ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 200));
            // Declined once, lost once: a second defeat would count the score up a second time.
            int last = 0;
            // The menu counts the score up to 95 over several frames. Cutting off "Score: " leaves
            // the number, which may stand still or rise; a count begun again would make it fall,
            // say from 95 to 0.
            for (int i = 0; i < 90; ++i, engine.Step()) {
                int shown = std::stoi(gc->sceneParts().txtLoseScore->text.substr(std::string("Score: ").size()));
                ASSERT_GE(shown, last) << "frame " << i;
                last = shown;
            }
            EXPECT_EQ(last, 95);
        } else {
            EXPECT_FALSE(gc->gamePaused());
            EXPECT_FALSE(sc->PopupBackground->activeSelf());
            BackKey();
            EXPECT_TRUE(sc->PauseMenu->activeSelf()) << "with the offer gone the back key pauses again";
        }
    }
}

TEST_F(GameSceneControllerTest, TheBackKeyBeforeTheOfferHasOpenedDoesNotResumePlay) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 20);
    gm().RemainBubbleShoot = 0;
    gc->ShowOutOfBubble();
    // The press falls in the gap where the game is already held but no dialog is up yet. A toggle
    // that looked only at the paused flag would resume play here.
    BackKey();
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
    ExpectHeldWhileUp(sc->OutOfBubble.get(), 60, "the offer waiting for an answer");
    EXPECT_TRUE(sc->OutOfBubble->activeSelf());
    EXPECT_TRUE(sc->PopupBackground->activeSelf());
}

TEST_F(GameSceneControllerTest, TheBackKeyClosesTheCoinsNoticeBeforeTheOfferBeneathIt) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    ASSERT_NO_FATAL_FAILURE(OpenOutOfShotsOffer());
    // One coin short of the price, and written only once the offer is up, so that the buy button
    // brings up the notice over it.
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 19);
    Click(Child(sc->OutOfBubble.get(), "btnBuy"));
    ASSERT_TRUE(sc->NECoins->activeSelf());
    Steps(32);

    BackKey();
    // The offer underneath is watched, not the notice: it stays up throughout, so all 40 frames
    // are checked for a game still held.
    ExpectHeldWhileUp(sc->OutOfBubble.get(), 40, "the notice closing");
    EXPECT_FALSE(sc->NECoins->activeSelf()) << "the notice closes as its OK does";
    EXPECT_TRUE(sc->OutOfBubble->activeSelf()) << "the offer stays up";
    EXPECT_TRUE(sc->PopupBackground->activeSelf()) << "and stays dimmed behind";
    EXPECT_FALSE(gc->gameEnded());

    BackKey();
    ASSERT_TRUE(StepUntil([&] { return !sc->OutOfBubble->activeSelf(); }, 40));
    EXPECT_TRUE(gc->gameEnded()) << "then the offer is declined and the game is lost";
}

TEST_F(GameSceneControllerTest, TheBackKeyClosesThePowerUpPanelAndPlayGoesOn) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* power = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    power->progress = 20;
    // The progress was written directly, so UpdatePower is called by hand to bring the button in
    // line with it before the click.
    power->UpdatePower();
    Click(power->PowerButton->gameObject());
    ASSERT_TRUE(power->PowerUpSelectPanel->activeSelf());
    ASSERT_TRUE(gc->gamePaused());

    BackKey();
    EXPECT_FALSE(power->PowerUpSelectPanel->activeSelf()) << "closed as its close button does";
    EXPECT_FALSE(gc->gamePaused());
    EXPECT_TRUE(power->PowerButton->interactable) << "the charge is still there";
    EXPECT_FLOAT_EQ(power->progress, 20);
    // Time for a late effect of the same key press: it must not close the panel and then open the
    // pause menu as well.
    Steps(40);
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
    EXPECT_FALSE(gc->gamePaused());
}

// The power button pressed in the half second before the out-of-shots offer opens: the panel stays shut,
// so closing it later cannot hand back a pause that freezes play with no dialog up.
TEST_F(GameSceneControllerTest, ThePowerUpPanelDoesNotOpenOverAPausedGame) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    auto* power = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
    power->progress = 20;
    power->UpdatePower();
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 20);
    gm().RemainBubbleShoot = 0;
    gc->ShowOutOfBubble();
    // Clicked straight after the call, while the offer is still on its way and the game is already
    // paused.
    Click(power->PowerButton->gameObject());
    EXPECT_FALSE(power->PowerUpSelectPanel->activeSelf()) << "no panel over the coming offer";

    ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
    Steps(32);
    Click(Child(sc->OutOfBubble.get(), "btnBuy"));
    // The 20 coins just cover the price, so the offer closes by a purchase and not by a refusal,
    // and the game must come out of its pause.
    ASSERT_TRUE(StepUntil([&] { return !sc->OutOfBubble->activeSelf(); }, 60));
    Steps(10);
    EXPECT_FALSE(gc->gamePaused()) << "bought shots: play goes on";
    EXPECT_FALSE(power->PowerUpSelectPanel->activeSelf());
}

// On the win and lose menus the back key is the menu's Home button: the map in level mode, the
// title screen in endless mode.
TEST_F(GameSceneControllerTest, TheBackKeyOnTheEndMenusActsAsTheirHomeButton) {
    struct Case {
        const char* name;
        bool won;
        GameMode mode;
        const char* home;
    };
    for (Case c : {Case{"lost", false, PUZZLE_MODE, SceneNames::LEVEL_SELECT},
                   Case{"won", true, PUZZLE_MODE, SceneNames::LEVEL_SELECT},
                   Case{"endless, lost", false, ENDLESS_MODE, SceneNames::HOME}}) {
        SCOPED_TRACE(c.name);
        GameplayController::WinStreak = 0;
        GameSceneController::needShowFade = false;
        OpenLevel("TwoShots.xml", c.mode);
        PlayReady();
        gm().RemainBubbleShoot = 0;
        if (c.won) {
            // No board is really cleared here, so the completed flag is set by hand before the
            // victory is announced.
            gm().isComplete = true;
            gc->AnnounceVictory();
        } else {
            gc->AnnounceDefeated();
        }
        engine::GameObject* menu = c.won ? sc->WinMenu.get() : sc->LoseMenu.get();
        // One generous limit serves both endings; the 40 frames after it let the menu finish its
        // motion, so that its Home button can be pressed.
        ASSERT_TRUE(StepUntil([&] { return menu->activeSelf(); }, 900));
        Steps(40);
        auto* home = Child(menu, "HomeButton")->GetComponent<engine::Button>();
        ASSERT_TRUE(home->interactable);

        BackKey();
        Steps(2);
        EXPECT_EQ(engine.scenes().activeSceneName(), c.home);
        sc = nullptr;
    }
}

TEST(SceneRegistration, SetsTheGamesScreenAsTheCanvas) {
    // The canvas size is global. It is saved here, set to a wrong size so that a leftover value
    // cannot pass the checks, and put back at the end for the tests that follow.
    const engine::Vector2 before = engine::DesignCanvasSize();
    engine::SetCanvasSize({100, 100});
    engine::SceneManager scenes;
    RegisterScenes(scenes);
    EXPECT_EQ(engine::CanvasSize(), kScreenSize);
    EXPECT_EQ(engine::DesignCanvasSize(), kScreenSize);
    EXPECT_TRUE(scenes.Has(FirstSceneName()));
    engine::SetCanvasSize(before);
}

TEST(GameGlobals, AFreshStartForgetsTheCountersThatOutliveAScene) {
    GameplayController::WinStreak = 4;
    GameSceneController::CountGamePlay = 9;
    GameSceneController::needShowFade = true;
    // These two do not go back to zero but to the field's own measures: -1 must become -2.15 and
    // 0.3 must become 0.47.
    IBubbleBoard::Field.LeftWall = -1.0f;
    Bubble::BUBBLE_RADIUS = 0.3f;
    ResetGameGlobals();
    EXPECT_EQ(GameplayController::WinStreak, 0);
    EXPECT_EQ(GameSceneController::CountGamePlay, 0);
    EXPECT_FALSE(GameSceneController::needShowFade);
    EXPECT_FLOAT_EQ(IBubbleBoard::Field.LeftWall, -2.15f);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, 0.47f);
}
