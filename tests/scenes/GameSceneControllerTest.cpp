// The game scene's controller: the start a frame after the scene opens, the pause toggle with its
// motions, the back key, and the end-of-game buttons that restart, go home or continue.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

namespace {

class GameSceneControllerTest : public EndGameTest {
protected:
    void BackKey() {
        platform().BackDown();
        engine.Step();
        platform().BackUp();
        engine.Step();
    }
};

}  // namespace

TEST_F(GameSceneControllerTest, TheGameStartsAFrameAfterTheSceneOpensBehindAFade) {
    int before = GameSceneController::CountGamePlay;
    OpenLevel("TwoShots.xml");
    EXPECT_FALSE(gc->callStarted);
    engine.Step();
    EXPECT_EQ(GameSceneController::CountGamePlay, before + 1);
    EXPECT_TRUE(sc->FadeObject->activeSelf());
    engine.Step();
    EXPECT_TRUE(gc->callStarted);
    for (auto& label : gc->txtLevelLabels)
        EXPECT_TRUE(label->text == "900" || label->text == "Level 900") << label->text;
    ASSERT_TRUE(StepUntil([&] { return gc->allLoadingDone; }));
    auto* fade = sc->FadeObject->GetComponent<engine::Animation>();
    EXPECT_EQ(fade->playingClip(), "FadeIn");
    ASSERT_TRUE(StepUntil([&] { return !sc->FadeObject->activeSelf(); }, 60)) << "the fade uncovers the scene";
}

TEST_F(GameSceneControllerTest, TheBackKeyPausesAndResumesWithTheDialogMotions) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    BackKey();
    EXPECT_TRUE(gc->gamePaused);
    EXPECT_TRUE(sc->PauseMenu->activeSelf());
    EXPECT_TRUE(sc->PopupBackground->activeSelf());
    EXPECT_FALSE(sc->PauseButton->interactable);
    EXPECT_LT(sc->PauseMenu->transform().localScale().x, 0.5f) << "the menu grows in";
    Steps(30);
    EXPECT_FLOAT_EQ(sc->PauseMenu->transform().localScale().x, 1.0f);

    BackKey();
    EXPECT_TRUE(gc->gamePaused) << "play resumes when the closing motion ends";
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused; }, 40));
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
    EXPECT_FALSE(sc->PopupBackground->activeSelf());
    EXPECT_TRUE(sc->PauseButton->interactable);
}

TEST_F(GameSceneControllerTest, ThePauseAndResumeButtonsActAfterTheirEffects) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    Click(sc->PauseButton->gameObject());
    EXPECT_FALSE(gc->gamePaused) << "0.1 s after the press";
    ASSERT_TRUE(StepUntil([&] { return gc->gamePaused; }, 10));
    Steps(32);
    Click(sc->ResumeButton->gameObject());
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused; }, 60));

    // After the game has ended the pause does nothing.
    gc->gameEnded = true;
    sc->PauseGame();
    EXPECT_FALSE(gc->gamePaused);
    EXPECT_FALSE(sc->PauseMenu->activeSelf());
}

TEST_F(GameSceneControllerTest, RestartReloadsTheGameScene) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    gm().CurrentScore = 777;
    int games = GameSceneController::CountGamePlay;
    sc->DoAction(1);
    Steps(3);
    ASSERT_TRUE(GameplayController::Instance);
    EXPECT_EQ(GameSceneController::CountGamePlay, games + 1) << "a new scene controller started";
    ASSERT_TRUE(GameplayController::Instance->gameManager);
    EXPECT_EQ(GameplayController::Instance->gameManager->CurrentScore, 0);
    EXPECT_EQ(engine.scenes().activeSceneName(), GameScene::NAME);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), boardtest::kFixtureLevel);
}

TEST_F(GameSceneControllerTest, NextWithoutALevelMapPlaysTheNextLevelAtOnce) {
    OpenLevel("TwoShots.xml", PUZZLE_MODE, 7);
    GlobalData::PreloadedMapData[8] = endgame::Level("TwoShots.xml");
    PlayReady();
    int games = GameSceneController::CountGamePlay;
    sc->DoAction(0);
    Steps(3);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 8);
    EXPECT_EQ(engine.scenes().activeSceneName(), GameScene::NAME);
    EXPECT_EQ(GameSceneController::CountGamePlay, games + 1);
}

TEST_F(GameSceneControllerTest, AnEndlessRestartBeginsAtStageOne) {
    OpenLevel("TwoShots.xml", ENDLESS_MODE, 4);
    GlobalData::PreloadedMapData[1] = endgame::Level("TwoShots.xml");
    PlayReady();
    sc->RestartLevel();
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
}

TEST_F(GameSceneControllerTest, TheBackKeyOnTheLoseMenuGoesHomeAndFadesOut) {
    std::vector<std::string> lines;
    engine::Debug::SetSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    OpenLevel("TwoShots.xml");
    PlayReady();
    BackKey();
    EXPECT_TRUE(lines.empty() || lines.back().find("LevelSelect") == std::string::npos);
    Steps(40);
    BackKey();  // close the pause again
    ASSERT_TRUE(StepUntil([&] { return !gc->gamePaused; }, 40));
    gc->AnnounceDefeated();
    ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 200));
    BackKey();
    engine::Debug::SetSink(nullptr);
    bool named = false;
    for (auto& l : lines) named = named || l.find("\"LevelSelect\"") != std::string::npos;
    EXPECT_TRUE(named) << "the level map does not exist yet: the move is logged";
    EXPECT_FALSE(GameSceneController::needShowFade) << "the request is taken up in the same frame";
    EXPECT_EQ(sc->FadeObject->GetComponent<engine::Animation>()->playingClip(), "FadeOut");
}
