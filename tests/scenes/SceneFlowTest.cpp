// The moves between the four scenes: the loading picture, the title screen with its two buttons and
// the back key, the music as the player moves, and what the catalogue does across title visits.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/Registered.h"
#include "scenes/SceneFlowTestSupport.h"

using flowtest::SceneFlowTest;

namespace {

engine::GameObject* Find(const char* name) {
    return engine::GameObject::Find(name);
}

bool MenuMusicPlaying() {
    return Registered<AudioClipManager>::Get() && Registered<AudioClipManager>::Get()->CheckMenuGamePlay() &&
           Registered<AudioClipManager>::Get()->audioBg->isPlaying();
}

}  // namespace

TEST_F(SceneFlowTest, TheFirstRunShowsTheLoadingPictureThenTheTitle) {
    engine.scenes().LoadNow(FirstSceneName());
    engine.Step();
    EXPECT_EQ(Scene(), SceneNames::TRANSITION);
    ASSERT_NE(Find("LoadingCanvas"), nullptr);
    EXPECT_TRUE(Find("LoadingCanvas")->activeSelf());
    EXPECT_FALSE(GlobalData::DataLoaded);
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::HOME; }, 10));
    engine.Step();
    EXPECT_TRUE(GlobalData::DataLoaded) << "the title loads the levels";
    EXPECT_EQ(GlobalData::PreloadedMapData.size(), size_t(GlobalData::LEVEL_COUNT));
    EXPECT_EQ(engine.time().targetFrameRate, 60);
    EXPECT_TRUE(MenuMusicPlaying());
}

// Level mode goes to the map through the loading picture; the map's back button comes straight back
// to the title, which neither loads the levels again nor restarts the menu music on the way.
TEST_F(SceneFlowTest, TitleToMapAndBackLoadsTheLevelsOnceAndKeepsTheMusic) {
    engine.scenes().LoadNow(SceneNames::HOME);
    Steps(2);
    ASSERT_TRUE(GlobalData::DataLoaded);
    GlobalData::PreloadedMapData[1].Moves = 999;  // a reload would bring back the file's value
    BranchPairSetup::BtnCounter = 37;
    engine::AudioSource* music = Registered<AudioClipManager>::Get()->audioBg.get();

    Click(Find("StartButton"));
    EXPECT_EQ(Scene(), SceneNames::HOME) << "0.3 s after the press";
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::TRANSITION; }, 30));
    EXPECT_EQ(BranchPairSetup::BtnCounter, 0);
    EXPECT_TRUE(LoadingSceneController::NeedGraphic);
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::LEVEL_SELECT; }, 10));
    ASSERT_TRUE(StepUntil(
        [] { return Registered<LevelSelectController>::Get() && Registered<LevelSelectController>::Get()->MapShown(); },
        200));
    EXPECT_EQ(Registered<AudioClipManager>::Get()->audioBg.get(), music) << "one player across scenes";
    EXPECT_TRUE(MenuMusicPlaying());

    Click(Find("BackButton"));
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::HOME; }, 30));
    engine.Step();
    EXPECT_EQ(GlobalData::PreloadedMapData[1].Moves, 999);
    EXPECT_TRUE(MenuMusicPlaying());
}

TEST_F(SceneFlowTest, EndlessModeStartsAtLevelOneThroughTheLoadingPicture) {
    engine.scenes().LoadNow(SceneNames::HOME);
    Steps(2);
    GlobalData::SetCurrentLevel(44);
    Click(Find("StartEndlessButton"));
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::TRANSITION; }, 30));
    EXPECT_EQ(GlobalData::gameMode, ENDLESS_MODE);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::GAME; }, 10));
    engine.Step();
    EXPECT_FALSE(Registered<AudioClipManager>::Get()->CheckMenuGamePlay()) << "the game music is on its way";
}

// The title quits on the release of the back key, and only of a press made there: the press that
// brought the player back from the map does not quit when it is let go.
TEST_F(SceneFlowTest, TheBackKeyOnTheTitleQuitsOnReleaseOnly) {
    engine.scenes().LoadNow(SceneNames::HOME);
    Steps(2);
    BackDown();
    Steps(5);
    EXPECT_FALSE(engine.quitRequested()) << "held";
    BackUp();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SceneFlowTest, TheBackKeyFromTheMapReachesTheTitleWithoutQuitting) {
    OpenMap();
    BackDown();
    engine.Step();
    EXPECT_EQ(Scene(), SceneNames::HOME);
    BackUp();
    Steps(3);
    EXPECT_FALSE(engine.quitRequested());
}
