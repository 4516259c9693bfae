// Benchmarks of the level map and the way in: one frame of the built map (120 buttons, the icon,
// the drifting clouds) as logic alone and drawn offscreen, and the program's start to the title
// screen's first drawn frame (the program itself, headless).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Storage.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/Registered.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SceneNames.h"

extern char** environ;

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

// The program from its start until the title screen's first frame is drawn and written: frames 1
// and 2 are the loading picture, the title is built at the end of frame 2 and drawn in frame 3.
void BM_StartToTitleFirstFrame(benchmark::State& state) {
    std::string program = std::string(BR_BINARY_DIR) + "/bubble-rescue";
    std::vector<std::string> args = {program,
                                     "--headless",
                                     "--quiet",
                                     "--frames",
                                     "3",
                                     "--data-dir",
                                     "/tmp/bubble-rescue-map-bench",
                                     "--screenshot",
                                     "/tmp/bubble-rescue-map-bench/title.png"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}
BENCHMARK(BM_StartToTitleFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
