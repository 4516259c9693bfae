// One frame of the game scene while the player aims (the dotted line laid out every frame) on the
// tallest level: logic only, and with the frame drawn offscreen by the software renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/GlobalData.h"
#include "game/gameplay/GameplayController.h"

namespace {

// The level with the most rows of the built-in set.
int TallestLevel() {
    GlobalData::LoadLevelData();
    int best = 1, rows = -1;
    for (const auto& [level, data] : GlobalData::PreloadedMapData) {
        if (data.MapSizeY > rows) {
            rows = data.MapSizeY;
            best = level;
        }
    }
    return best;
}

struct AimingGame {
    std::unique_ptr<engine::Engine> engine;
    engine::SdlPlatform* sdl = nullptr;
    long long frame = 0;

    explicit AimingGame(bool offscreen) {
        engine::Debug::SetQuiet(true);
        std::unique_ptr<engine::Platform> platform;
        if (offscreen) {
            engine::SdlOptions options;
            options.audio = false;
            options.openAddresses = false;
            auto p = engine::SdlPlatform::Offscreen(options);
            sdl = p.get();
            platform = std::move(p);
        } else {
            auto p = std::make_unique<engine::HeadlessPlatform>();
            p->SetDrawsFrames(false);  // logic only: nobody looks at the picture
            platform = std::move(p);
        }
        engine = std::make_unique<engine::Engine>(std::move(platform));
        engine::Random::InitState(7);
        GlobalData::gameMode = PUZZLE_MODE;
        GlobalData::SetCurrentLevel(TallestLevel());
        engine->scenes().Register(GameScene::NAME, GameScene::Build);
        engine->scenes().LoadNow(GameScene::NAME);
        for (int i = 0; i < 1200; ++i) {
            auto* gc = GameplayController::Instance.get();
            if (gc && gc->gameStarted) break;
            engine->Step();
        }
        engine->Inject({engine::InputEvents::Kind::MouseDown, 0, Point()});
        engine->Step();
    }
    // Sweeps the finger slowly across the upper half of the screen.
    engine::Vector2 Point() const {
        engine::Vector2 s = engine->platform().ScreenSize();
        float t = float(frame % 240) / 240.0f;
        return {s.x * (0.1f + 0.8f * t), s.y * (0.55f + 0.1f * std::sin(t * 6.28f))};
    }
    __attribute__((noinline)) void Frame() {
        ++frame;
        engine->Inject({engine::InputEvents::Kind::MouseMove, 0, Point()});
        engine->Step();
        if (sdl) sdl->Present(engine->lastFrame());
    }
};

void BM_AimingFrameLogic(benchmark::State& state) {
    AimingGame game(false);
    for (auto _ : state) game.Frame();
    auto* gc = GameplayController::Instance.get();
    state.counters["aiming"] = gc && gc->_usingArrow ? 1 : 0;
    state.counters["draws"] = double(game.engine->lastFrame().items.size());
}
BENCHMARK(BM_AimingFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_AimingFrameRendered(benchmark::State& state) {
    AimingGame game(true);
    for (auto _ : state) game.Frame();
    state.counters["draws"] = double(game.engine->lastFrame().items.size());
}
BENCHMARK(BM_AimingFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
