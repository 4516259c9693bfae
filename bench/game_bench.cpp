// One frame of the game scene on the tallest level, logic only and drawn offscreen by the software
// renderer: while the player aims (the dotted line laid out every frame), and with the shop open
// and ten coin tokens flying.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/ShopController.h"

namespace {

// The level with the most rows of the built-in set.
int TallestLevel() {
    // Rows start at -1, so the first level with a count of zero or more replaces the default of
    // level 1, which is what comes back when the table is empty. The strict comparison keeps the
    // first met of several equally tall levels.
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
            auto* gc = Registered<GameplayController>::Get();
            if (gc && gc->gameStarted()) break;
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

// A save folder of its own; durable: each commit syncs to the disk as the game's own commits do.
struct ScratchSave {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "bubble-rescue-game-bench";
    explicit ScratchSave(bool durable = true) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::SetPersistentDataPath(dir.string());
        ProgressStore::ResetForTests();
        ProgressStore::SetSyncToDisk(durable);
        ProgressStore::SetBackgroundWrites(true);  // as the game's run writes
        AdSettings::runOverride = AdSettings::Mode::Off;
    }
    ~ScratchSave() {
        ProgressStore::ResetForTests();
        std::filesystem::remove_all(dir);
    }
};

void BM_AimingFrameLogic(benchmark::State& state) {
    AimingGame game(false);
    for (auto _ : state) game.Frame();
    auto* gc = Registered<GameplayController>::Get();
    state.counters["aiming"] = gc && gc->usingArrow() ? 1 : 0;
    state.counters["draws"] = double(game.engine->lastFrame().items.size());
}
BENCHMARK(BM_AimingFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_AimingFrameRendered(benchmark::State& state) {
    AimingGame game(true);
    for (auto _ : state) game.Frame();
    state.counters["draws"] = double(game.engine->lastFrame().items.size());
}
BENCHMARK(BM_AimingFrameRendered)->Unit(benchmark::kMillisecond);

// The shop panel open with ten coin tokens always in flight to the purse (each arrival pays and
// commits to a save in a scratch folder, synced to the disk).
struct ShopGame : AimingGame {
    explicit ShopGame(bool offscreen) : AimingGame(offscreen) {
        engine->Inject({engine::InputEvents::Kind::MouseUp, 0, Point()});
        engine->Step();
        if (ShopController* shop = Registered<ShopController>::Get()) shop->ShowShopPanel();
        for (int i = 0; i < 30; ++i) Frame();
    }
    __attribute__((noinline)) void Frame() {
        ++frame;
        ShopController* shop = Registered<ShopController>::Get();
        auto* gc = Registered<GameplayController>::Get();
        if (shop && gc && gc->sceneParts().CoinAttacher)
            for (int n = int(gc->sceneParts().CoinAttacher->childCount()); n < 10; ++n)
                shop->SpawnCoinAt({-1.5f + 0.3f * float(n), 1.0f + 0.1f * float(frame % 7), 0});
        engine->Step();
        if (sdl) sdl->Present(engine->lastFrame());
    }
};

void BM_ShopOpenTenCoinsFlyingLogic(benchmark::State& state) {
    ScratchSave save;
    ShopGame game(false);
    for (auto _ : state) game.Frame();
    auto* shop = Registered<ShopController>::Get();
    state.counters["shopOpen"] = shop && shop->IsShopPanelVisible() ? 1 : 0;
    state.counters["coins"] = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
}
BENCHMARK(BM_ShopOpenTenCoinsFlyingLogic)->Unit(benchmark::kMicrosecond);

// A chain of arriving coins while one save write takes 200 ms (a slow phone's storage, a busy disk):
// longestFrameMs is the slowest frame of the chain, which the slow write must not reach.
void BM_CoinChainLongestFrameWithSlowWrite(benchmark::State& state) {
    constexpr int kFrames = 120;
    ScratchSave save;
    ShopGame game(false);
    engine::FrameStats stats;
    for (auto _ : state) {
        std::atomic<int> replaces{0};
        engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string&) {
            if (op == engine::platform::FileOp::Replace && replaces++ == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 0;
        });
        for (int i = 0; i < kFrames; ++i) {
            const auto began = std::chrono::steady_clock::now();
            game.Frame();
            stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count(), 0, 0,
                      false);
        }
        state.PauseTiming();
        ProgressStore::FinishWrites();
        engine::platform::SetFaultInjectorForTests({});
        state.counters["writes"] = replaces.load();
        state.ResumeTiming();
    }
    state.counters["longestFrameMs"] = stats.total().max;
    state.counters["p99FrameMs"] = stats.total().p99;
    state.counters["coins"] = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
}
BENCHMARK(BM_CoinChainLongestFrameWithSlowWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShopOpenTenCoinsFlyingRendered(benchmark::State& state) {
    ScratchSave save(false);
    ShopGame game(true);
    for (auto _ : state) game.Frame();
    state.counters["draws"] = double(game.engine->lastFrame().items.size());
}
BENCHMARK(BM_ShopOpenTenCoinsFlyingRendered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
