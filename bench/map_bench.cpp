// Benchmarks of the level map and the way in: one frame of the built map (120 buttons, the icon,
// the drifting clouds) as logic alone and drawn offscreen, the way into the map drawn offscreen
// (from the title's Play, and from the win menu's Next, to the first frame of the fully shown map),
// and the program's start to the title screen's first drawn frame (the program itself, headless).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRuns.h"
#include "content/Scenes.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Storage.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/GameGlobals.h"
#include "game/core/MapRequests.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SceneNames.h"

namespace {

// The map, built and positioned, ready to step.
void OpenMap(engine::Engine& engine) {
    engine::Random::InitState(1);
    RegisterScenes(engine.scenes());
    BranchPairSetup::ResetAllValue();
    engine.scenes().LoadNow(SceneNames::LEVEL_SELECT);
    for (int i = 0; i < 200 && !(Registered<LevelSelectController>::Get() &&
                                 Registered<LevelSelectController>::Get()->FinishedPositioning);
         ++i)
        engine.Step();
    for (int i = 0; i < 60; ++i) engine.Step();  // past the fade-in
}

void UseScratchData() {
    engine::Storage::SetPersistentDataPath("/tmp/bubble-rescue-map-bench");
}

void BM_MapFrameLogic(benchmark::State& state) {
    UseScratchData();
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    platform->SetDrawsFrames(false);
    engine::Engine engine(std::move(platform));
    OpenMap(engine);
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_MapFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_MapFrameDrawn(benchmark::State& state) {
    UseScratchData();
    auto p = engine::SdlPlatform::Offscreen({});
    engine::SdlPlatform* sdl = p.get();
    engine::Engine engine(std::move(p));
    OpenMap(engine);
    for (auto _ : state) {
        engine.Step();
        sdl->Present(engine.lastFrame());
    }
}
BENCHMARK(BM_MapFrameDrawn)->Unit(benchmark::kMillisecond);

// Built, and no longer behind its cover.
bool MapShown() {
    LevelSelectController* map = Registered<LevelSelectController>::Get();
    return map && LevelSelectController::FinishedSetup && map->FadeInScene && !map->FadeInScene->activeInHierarchy();
}

// One way into the map, drawn offscreen frame by frame from the press on: the iteration's time is
// the wall time of those frames; the counters give the frames to the shown map (each 1/60 s of
// game time), that in game time, and the longest frame.
template <class Press>
void WayIntoTheMap(benchmark::State& state, Press press) {
    UseScratchData();
    double frames = 0, longest = 0;
    for (auto _ : state) {
        ResetGameGlobals();
        AdSettings::runOverride = AdSettings::Mode::Off;
        auto p = engine::SdlPlatform::Offscreen({});
        engine::SdlPlatform* sdl = p.get();
        engine::Engine engine(std::move(p));
        engine::Random::InitState(1);
        RegisterScenes(engine.scenes());
        press(engine, sdl);
        auto start = std::chrono::steady_clock::now();
        int n = 0;
        for (; n < 600 && !MapShown(); ++n) {
            auto t0 = std::chrono::steady_clock::now();
            engine.Step();
            sdl->Present(engine.lastFrame());
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        frames = n;
        if (!MapShown()) state.SkipWithError("the map was never shown");
    }
    state.counters["frames"] = frames;
    state.counters["gameMs"] = frames * 1000.0 / 60.0;
    state.counters["longestFrameMs"] = longest;
    ResetGameGlobals();
}

// From the press of the title's Play (the press's own frame counts) to the shown map.
void BM_TitlePlayToShownMap(benchmark::State& state) {
    WayIntoTheMap(state, [](engine::Engine& engine, engine::SdlPlatform* sdl) {
        engine.scenes().LoadNow(SceneNames::HOME);
        for (int i = 0; i < 30; ++i) {
            engine.Step();
            sdl->Present(engine.lastFrame());
        }
        engine::Vector2 at = engine::Canvas::CanvasToScreen(
            engine::GameObject::Find("StartButton")->GetComponent<engine::RectTransform>()->worldRect().center());
        engine.Inject({engine::InputEvents::Kind::MouseDown, 0, at});
        engine.Step();
        sdl->Present(engine.lastFrame());
        engine.Inject({engine::InputEvents::Kind::MouseUp, 0, at});
    });
}
BENCHMARK(BM_TitlePlayToShownMap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// From the win menu's Next after level 7 (the game scene goes home) to the shown map, where the
// squirrel then walks to level 8.
void BM_NextToShownMap(benchmark::State& state) {
    WayIntoTheMap(state, [](engine::Engine& engine, engine::SdlPlatform*) {
        for (int level = 2; level <= 8; ++level) ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), true);
        MapRequests::NewUnlockedLevel = 8;
        MapRequests::needUpdateMoveSquirrelIcon = true;
        LevelSelectController::ShowPlayDialog(8);
        BranchPairSetup::ResetAllValue();
        engine.scenes().LoadScene(SceneNames::LEVEL_SELECT);
    });
}
BENCHMARK(BM_NextToShownMap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The program from its start until the title screen's first frame is drawn and written: frames 1
// and 2 are the loading picture, the title is built at the end of frame 2 and drawn in frame 3.
void BM_StartToTitleFirstFrame(benchmark::State& state) {
    TimeProgramRuns(state, {"--headless", "--quiet", "--frames", "3", "--data-dir", "/tmp/bubble-rescue-map-bench",
                            "--screenshot", "/tmp/bubble-rescue-map-bench/title.png"});
}
BENCHMARK(BM_StartToTitleFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
