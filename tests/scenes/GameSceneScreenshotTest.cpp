// Pictures of the game scene drawn offscreen: play with the cat and the interface, the pause menu,
// the win and lose menus and the three offers. Each is written as a PNG under the build folder and
// checked for what a player must see there.
#include "ControllerAccess.h"
#include "scenes/OffscreenGameScene.h"

namespace {

using GameSceneScreenshotTest = OffscreenGameScene;

// Plays the scene offscreen up to a chosen moment, saves the picture, then counts the pixels near
// an expected colour inside a rectangle. The rectangles are fixed areas of the picture or come
// from Box, which gives an object's bounds. The limits are loose, so a shape must be plainly there
// but need not match pixel for pixel.
const Rgb kCream{250, 235, 205};
const Rgb kFur{255, 160, 66};
const Rgb kGold{255, 215, 60};

}  // namespace

TEST_F(GameSceneScreenshotTest, PlayShowsTheBoardTheCatAndTheInterface) {
    OpenAndPlay();
    Shot("game-play");
    EXPECT_GT(Count(280, 660, 400, 800, kFur), 300) << "the cat beside the launcher";
    int x0, y0, x1, y1;
    Box(sc->PauseButton->gameObject(), x0, y0, x1, y1);
    EXPECT_GT(Count(x0, y0, x1, y1, {255, 255, 255}, 20), 40) << "the pause bars";
    EXPECT_FALSE(sc->FadeObject->activeSelf()) << "the fade has uncovered the game";
}

TEST_F(GameSceneScreenshotTest, ThePauseMenu) {
    OpenAndPlay();
    sc->PauseGame();
    Steps(40);
    Shot("game-pause");
    EXPECT_GT(Count(100, 300, 380, 500, kCream, 30), 5000) << "the panel";
    // The strip at the left edge has 40 x 800 = 32000 pixels; fewer than 200 of them may be near
    // white.
    EXPECT_LT(Count(0, 0, 40, 800, {255, 255, 255}, 60), 200) << "the game is dimmed around it";
}

TEST_F(GameSceneScreenshotTest, TheWinMenuWithItsStars) {
    OpenAndPlay();
    ControllerAccess::Play(*gc).gameManager->isComplete = true;
    // A score of 500 passes the targets 10 and 20 but not 1000000, so exactly two of the stars
    // must be lit.
    ControllerAccess::Play(*gc).gameManager->StarTargets = {10, 20, 1000000};
    ControllerAccess::Play(*gc).gameManager->CurrentScore = 500;
    gc->AnnounceVictory();
    for (int i = 0; i < 900 && !sc->WinMenu->activeSelf(); ++i) e.engine->Step();
    Steps(120);
    Shot("game-win");
    int lit = 0;
    for (auto& star : gc->sceneParts().StarDisplay) {
        int x0, y0, x1, y1;
        Box(star.get(), x0, y0, x1, y1);
        if (Count(x0, y0, x1, y1, kGold, 50) > 200) ++lit;
    }
    EXPECT_EQ(lit, 2);
    EXPECT_GT(Count(60, 200, 420, 600, kCream, 30), 8000);
}

TEST_F(GameSceneScreenshotTest, TheLoseMenu) {
    OpenAndPlay();
    ControllerAccess::Play(*gc).gameManager->CurrentScore = 1230;
    gc->AnnounceDefeated();
    Steps(240);
    Shot("game-lose");
    EXPECT_EQ(gc->sceneParts().txtLoseScore->text, "Score: 1230");
    EXPECT_GT(Count(80, 250, 400, 560, kCream, 30), 6000);
    EXPECT_GT(Count(120, 180, 360, 260, {230, 60, 60}, 60), 500) << "the red ribbon";
}

TEST_F(GameSceneScreenshotTest, TheThreeOffers) {
    OpenAndPlay();
    // The offer is opened directly on the scene controller, so the test sets the pause itself.
    gc->SetGamePaused(true);
    sc->OpenOutOfBubble();
    Steps(40);
    Shot("game-out-of-shots");
    int x0, y0, x1, y1;
    Box(sc->btnBuy.get(), x0, y0, x1, y1);
    EXPECT_GT(Count(x0, y0, x1, y1, {90, 190, 60}, 60), 1500) << "the green buy button";

    sc->OpenNEC();
    Steps(40);
    Shot("game-not-enough-coins");
    EXPECT_GT(Count(200, 260, 280, 340, {240, 190, 60}, 70), 300) << "the big coin";

    // Closed from the top down, with time for both to shrink, so that the rating menu is pictured
    // without them.
    sc->CloseNEC();
    sc->CloseOutOfBubble();
    Steps(40);
    sc->ShowRateMenu(engine::Routine());
    Steps(5);
    Shot("game-rate");
    EXPECT_GT(Count(100, 300, 380, 420, kGold, 50), 1500) << "five stars";
}
