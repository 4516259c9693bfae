// The real scenes of the program in the headless engine, with a scratch save folder and the
// built-in levels, for tests of the moves between scenes and of the level map.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "board/BoardTestSupport.h"
#include "content/Scenes.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/GameGlobals.h"
#include "game/core/Registered.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SceneNames.h"
#include "game/scenes/SelectLevel.h"

namespace flowtest {

inline void ResetStatics() {
    ResetGameGlobals();
}

class SceneFlowTest : public ::testing::Test {
protected:
    SceneFlowTest() : engine(boardtest::Screen()) {
        engine::Random::InitState(3);
        ResetStatics();
        RegisterScenes(engine.scenes());
    }
    ~SceneFlowTest() override { ResetStatics(); }

    engine::HeadlessPlatform& platform() { return static_cast<engine::HeadlessPlatform&>(engine.platform()); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    bool StepUntil(const std::function<bool()>& done, int max = 600) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            engine.Step();
        }
        return done();
    }
    std::string Scene() { return engine.scenes().activeSceneName(); }
    void Click(engine::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        engine::Vector2 at =
            engine::Canvas::CanvasToScreen(obj->GetComponent<engine::RectTransform>()->worldRect().center());
        platform().MouseDown(at);
        engine.Step();
        platform().MouseUp(at);
        engine.Step();
    }
    void BackDown() {
        platform().BackDown();
        engine.Step();
    }
    void BackUp() {
        platform().BackUp();
        engine.Step();
    }
    // Open levels 2..n (level 1 always is) with the given stars per level.
    static void Progress(int open, const std::vector<int>& stars = {}) {
        for (int level = 2; level <= open; ++level)
            ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), true);
        for (size_t i = 0; i < stars.size(); ++i)
            ProgressStore::WriteInt(ProgressStore::LevelStarKey(int(i) + 1), stars[i]);
        ProgressStore::Commit();
    }
    // Opens the map, reset as every way into it resets it, and steps until it is built, positioned
    // and shown, and then one frame more: the first frame of the shown map, where a walk to a newly
    // opened level starts.
    LevelSelectController* OpenMap() {
        BranchPairSetup::ResetAllValue();
        engine.scenes().LoadNow(SceneNames::LEVEL_SELECT);
        EXPECT_TRUE(StepUntil(
            [] {
                LevelSelectController* map = Registered<LevelSelectController>::Get();
                return map && map->FinishedPositioning && map->MapShown();
            },
            200));
        engine.Step();
        return Registered<LevelSelectController>::Get();
    }
    SelectLevel* Button(int level) {
        return Registered<LevelSelectController>::Get()->mapLoader->ButtonList.at(level - 1).get();
    }

    boardtest::ScratchData data;
    engine::Engine engine;
};

}  // namespace flowtest
