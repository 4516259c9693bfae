// Helpers shared by the board and gameplay tests: fixture levels, a headless engine with the game
// scene's templates, and the game scene itself on a fixture level.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "content/GameSceneTemplates.h"
#include "content/Scenes.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/board/BubbleTemplateManager.h"
#include "game/core/EffectsPool.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/motion/EffectController.h"
#include "game/motion/LittleSquirrelController.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/LoadingSceneController.h"

namespace boardtest {

// A level record read from a fixture file of tests/<folder>/fixtures.
inline MapData FixtureIn(const std::string& folder, const std::string& file) {
    std::filesystem::path p = std::filesystem::path(BR_SOURCE_DIR) / "tests" / folder / "fixtures" / file;
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    MapData data;
    EXPECT_TRUE(data.LoadFromText(ss.str(), p.string())) << p;
    return data;
}

inline MapData Fixture(const std::string& file) {
    return FixtureIn("board", file);
}

// A level number no real level uses, so a fixture never shadows one.
constexpr int kFixtureLevel = 900;

// In endless mode the fixture is the endless layout and play starts at stage 1, as in the game.
inline void UseFixtureLevel(const std::string& file, GameMode mode = PUZZLE_MODE) {
    GlobalData::ResetForTests();
    const int level = mode == ENDLESS_MODE ? GlobalData::ENDLESS_LAYOUT_LEVEL : kFixtureLevel;
    GlobalData::PreloadedMapData[level] = Fixture(file);
    GlobalData::DataLoaded = true;
    GlobalData::gameMode = mode;
    GlobalData::SetCurrentLevel(level);
}

// A scratch data folder, so the progress store never touches a real one.
class ScratchData {
public:
    ScratchData() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("br-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
        engine::Storage::SetPersistentDataPath(path_.string());
        ProgressStore::ResetForTests();
    }
    ~ScratchData() {
        ProgressStore::ResetForTests();
        engine::Storage::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

inline std::unique_ptr<engine::HeadlessPlatform> Screen(engine::Vector2 size = {480, 800}) {
    return std::make_unique<engine::HeadlessPlatform>(size);
}

// The engine, the templates of the game scene and a template manager, without the scene itself.
class BoardTest : public ::testing::Test {
protected:
    BoardTest() : engine(Screen()) {
        engine::Random::InitState(7);
        ResetGameGlobals();
        const GameSceneTemplates& t = GameSceneTemplates::Get();
        engine::GameObject* obj = engine::GameObject::Create("BubbleTemplateManager");
        manager = obj->AddComponent<BubbleTemplateManager>();
        manager->NormalBubbleTemplates = t.normal;
        manager->SpecialBubbleTemplates = t.spreading;
        manager->MonsterTemplates = t.monsters;
        manager->BlackHoleTemplate = t.blackHole;
        manager->TransarentTemplate = t.transparent;
        manager->CoinTemplate = t.coin;
        manager->LockersTemplates = t.lockers;
        manager->DragonBubbleTemplates = t.dragons;
        manager->SpecialTemplates = t.overlays;
        manager->BombTemplate = t.bomb;
        manager->RainbowTemplate = t.rainbow;
        manager->colorWarp = 0;
        Bubble::BUBBLE_RADIUS = 0.47f;
        Bubble::BUBBLE_SCALE = 0.72f;
        Bubble::BUBBLE_COLLIDE_RADIUS = 0.365f;
    }
    ~BoardTest() override { ResetGameGlobals(); }

    // A board that has not started loading; fill mapData or place bubbles with CreateBubbleAt.
    BubbleBoard* MakeBoard(const MapData& data = MapData{}) {
        engine::GameObject* obj = engine::GameObject::Create("Board");
        auto* board = obj->AddComponent<BubbleBoard>();
        board->BubbleTemplate = GameSceneTemplates::Get().bubble;
        board->mapData = data;
        board->didFinishLoading = false;
        return board;
    }

    // A bubble outside any board, from the pool like a launcher bubble.
    Bubble* MakeBubble(int id, int special = 0) {
        engine::Transform* t = EffectsPool().Spawn(GameSceneTemplates::Get().bubble);
        Bubble* b = t->gameObject()->GetComponent<Bubble>();
        b->SetBubbleColor(id, special, 0);
        return b;
    }

    engine::Engine engine;
    BubbleTemplateManager* manager = nullptr;
};

// The whole game scene on a fixture level, as the program opens it.
class GameSceneTest : public ::testing::Test {
protected:
    explicit GameSceneTest(engine::Vector2 screen = {480, 800}) : engine(Screen(screen)) {
        engine::Random::InitState(11);
        ResetGameGlobals();
        // Games here play without adverts unless a test asks for them: a video on offer changes
        // what running out of shots does.
        AdSettings::runOverride = AdSettings::Mode::Off;
    }
    ~GameSceneTest() override { ResetGameGlobals(); }

    void Open(const std::string& fixture, GameMode mode = PUZZLE_MODE) {
        UseFixtureLevel(fixture, mode);
        // A card would hold play on the built-in levels' openers; the cards' own tests turn them on.
        GlobalData::helpCards = false;
        RegisterScenes(engine.scenes());
        engine.scenes().LoadNow(GameScene::NAME);
        gc = Registered<GameplayController>::Get();
        ASSERT_NE(gc, nullptr);
    }

    engine::HeadlessPlatform& platform() { return static_cast<engine::HeadlessPlatform&>(engine.platform()); }
    BubbleBoard* board() { return dynamic_cast<BubbleBoard*>(gc->bubbleBoard()); }
    engine::Vector3 CameraPosition() { return engine::Camera::main()->transform()->position(); }

    // Steps frames until pred holds; false if it did not within limit frames.
    bool StepUntil(const std::function<bool()>& pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            engine.Step();
        }
        return pred();
    }
    int FramesUntil(const std::function<bool()>& pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return i;
            engine.Step();
        }
        return -1;
    }
    // Into play with the launcher full and at rest.
    void PlayReady() {
        ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
        ASSERT_TRUE(StepUntil([&] {
            return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->waitingBubble() &&
                   !gc->waitingBubble()->isMoving;
        }));
    }

    ScratchData data;
    engine::Engine engine;
    GameplayController* gc = nullptr;
};

}  // namespace boardtest
