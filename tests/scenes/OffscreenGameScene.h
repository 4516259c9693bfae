// The game scene on level 3, drawn offscreen: a fixture for the tests that look at its pictures.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/BoardTestSupport.h"
#include "engine/RectTransform.h"
#include "game/core/GameGlobals.h"
#include "game/core/Registered.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/GameSceneController.h"
#include "sdl/SdlTestSupport.h"

inline constexpr int kLevel = 3;

// Level 3 of the built-in set as the next game, with a fixed seed and fresh static state.
inline void PrepareLevel3() {
    engine::Random::InitState(5);
    ResetGameGlobals();
    std::filesystem::path p = std::filesystem::path(BR_SOURCE_DIR) / "assets/levels/Level3.xml";
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    MapData data;
    EXPECT_TRUE(data.LoadFromText(ss.str(), p.string()));
    GlobalData::PreloadedMapData[kLevel] = data;
    GlobalData::DataLoaded = true;
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(kLevel);
}

class OffscreenGameScene : public ::testing::Test {
protected:
    OffscreenGameScene() {
        // The offers as a game without adverts shows them: with a video on offer the buy button
        // gives way to the watch button.
        PrepareLevel3();
        AdSettings::runOverride = AdSettings::Mode::Off;
        std::filesystem::create_directories(dir_);
    }
    ~OffscreenGameScene() override { ResetGameGlobals(); }

    void OpenAndPlay() {
        e.engine->scenes().Register(GameScene::NAME, GameScene::Build);
        e.engine->scenes().LoadNow(GameScene::NAME);
        gc = Registered<GameplayController>::Get();
        sc = Registered<GameSceneController>::Get();
        for (int i = 0; i < 900 && !(gc && gc->gameStarted()); ++i) {
            e.engine->Step();
            sc = Registered<GameSceneController>::Get();
        }
        ASSERT_TRUE(gc && gc->gameStarted());
        Steps(60);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.engine->Step();
    }
    // Draws the frame, writes it and reads its pixels back.
    void Shot(const std::string& name) {
        std::string path = (dir_ / (name + ".png")).string();
        ASSERT_TRUE(e.platform->SaveScreenshot(e.engine->lastFrame(), path));
        e.Draw();
    }
    // Pixels near a colour in a box (x, y from the top left).
    int Count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 40) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (e.At(x, y).Near(colour, tolerance)) ++n;
        return n;
    }
    // Top-left picture box of an interface object.
    void Box(engine::GameObject* obj, int& x0, int& y0, int& x1, int& y1) {
        engine::Rect r = obj->GetComponent<engine::RectTransform>()->worldRect();
        x0 = int(r.xMin()), x1 = int(r.xMax()), y0 = 800 - int(r.yMax()), y1 = 800 - int(r.yMin());
    }

    boardtest::ScratchData data;
    OffscreenEngine e;
    GameplayController* gc = nullptr;
    GameSceneController* sc = nullptr;
    std::filesystem::path dir_ = std::filesystem::path(BR_BINARY_DIR) / "screens";
};
