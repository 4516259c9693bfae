/*
 * Runs the title screen: on start it sets the frame rate, reads the level catalogue if it is not
 * loaded yet, and starts the menu music. Each play button goes through two steps, a press that
 * gives sound and animation, then a delayed begin method that prepares the shared state and loads
 * the next scene.
 */
#include "game/scenes/HomeScene.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SettingsScreen.h"

void HomeScene::Start() {
    SetQuality();
    if (!GlobalData::DataLoaded) LoadData();
    if (AudioClipManager* audio = Registered<AudioClipManager>::Get()) audio->PlayMusic(MusicGame::menuMusic);
    if (Registered<AdsController>::Get()) Registered<AdsController>::Get()->ShowBanner();
}

void HomeScene::Update() {
    // On release, and only of a press made here.
    // A key an advert's card answered is not the title's.
    // Nor is one the settings dialog took.
    const long long frame = engine::Time::frameCount();
    if (engine::Input::GetBackKeyDown() && !AdOverlay::TakesBackKey(frame) && !SettingsScreen::TakesBackKey(frame))
        _backPressedHere = true;
    // A press taken by an advert or the settings leaves the flag as it was, so its release alone
    // does not quit.
    if (engine::Input::GetBackKeyUp() && _backPressedHere) engine::Engine::Current().Quit();
}

void HomeScene::SetQuality() {
    engine::Engine::Current().time().targetFrameRate = TARGET_FRAME_RATE;
}

void HomeScene::LoadData() {
    GlobalData::LoadLevelData();
}

void HomeScene::StartPuzzleGame() {
    AudioClipManager::Play(SoundGame::sfxClick);
    if (StartButton) StartButton->Play("ButtonEffect");
    // The scene change waits 0.3 seconds, which leaves the button's animation time to be seen.
    Invoke("beginPuzzleGame", BUTTON_DELAY, [this] { beginPuzzleGame(); });
}

void HomeScene::StartEndlessGame() {
    AudioClipManager::Play(SoundGame::sfxClick);
    if (StartEndlessButton) StartEndlessButton->Play("ButtonEffect");
    Invoke("beginEndlessGame", BUTTON_DELAY, [this] { beginEndlessGame(); });
}

void HomeScene::beginPuzzleGame() {
    // The mode is set on the map, when a level is chosen.
    BranchPairSetup::ResetAllValue();
    LoadingSceneController::AsyncLoadScene(SceneNames::LEVEL_SELECT, true);
}

void HomeScene::beginEndlessGame() {
    BranchPairSetup::ResetAllValue();
    // Mode and level are static state that outlives this scene, so both are set before the load:
    // the game scene branches on the mode.
    GlobalData::gameMode = ENDLESS_MODE;
    GlobalData::SetCurrentLevel(1);
    LoadingSceneController::AsyncLoadScene(SceneNames::GAME, true);
}
