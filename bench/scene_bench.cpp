// Benchmarks of the scene changes as a player meets them: the window's own frame loop (drawn
// offscreen by the software renderer, pictures painted ahead in its spare time) plays the title ->
// map -> level 1 -> pause -> Home -> map, and the longest pass of each change is reported; and the
// program from its start to the first drawn picture of --level 1, headless.
//
// Pictures are painted once a process, so the journey runs once a process (one iteration).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRuns.h"
#include "app/InputScript.h"
#include "app/WindowLoop.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Storage.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/SceneNames.h"

namespace {

// Title: Play; map: level 1, then its dialog's Play; in play, the pause button, then Home.
constexpr const char* kJourney =
    "20 down 240 355\n22 up 240 355\n"
    "240 down 324 740\n242 up 324 740\n"
    "300 down 240 530\n302 up 240 530\n"
    "700 down 440 762\n702 up 440 762\n"
    "760 down 240 478\n762 up 240 478\n";
constexpr long long kJourneyFrames = 1100;
// A change is counted from the pass the new scene is built in to this many passes after (its fade
// and its first pictures), or to the next change.
constexpr long long kChangePasses = 90;

struct Change {
    std::string from, to;
    long long pass = 0;  // the first pass of the new scene
};

void BM_SceneChangesLongestFrame(benchmark::State& state) {
    const std::string data = "/tmp/bubble-rescue-scene-bench";
    std::filesystem::remove_all(data);
    for (auto _ : state) {
        engine::Debug::SetQuiet(true);
        engine::Storage::SetPersistentDataPath(data);
        engine::SdlOptions options;
        options.audio = false;
        options.openAddresses = false;
        auto p = engine::SdlPlatform::Offscreen(options);
        engine::SdlPlatform& sdl = *p;
        engine::Engine engine(std::move(p));
        engine::Random::InitState(1);
        AdSettings::runOverride = AdSettings::Mode::Off;
        RegisterScenes(engine.scenes());
        engine.scenes().LoadNow(FirstSceneName());

        InputScript script;
        std::string error;
        if (!script.Parse(kJourney, "journey", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::FrameStats stats;
        std::vector<Change> changes;
        std::string shown = engine.scenes().activeSceneName();
        auto feed = [&](engine::Engine& e) {
            script.Feed(e);
            const std::string& now = e.scenes().activeSceneName();
            // The loading picture between two scenes belongs to the change.
            if (now != shown && now != SceneNames::TRANSITION) {
                changes.push_back({shown, now, stats.frames()});
                shown = now;
            }
        };
        RunWindow(engine, sdl, {kJourneyFrames, feed, &stats, nullptr});

        std::vector<engine::FrameStats::Pass> passes = stats.Slowest(static_cast<size_t>(stats.frames()));
        std::sort(passes.begin(), passes.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        auto longest = [&](long long from, long long to) {
            double ms = 0;
            for (const auto& pass : passes)
                if (pass.index >= from && pass.index < to) ms = std::max(ms, pass.totalMs);
            return ms;
        };
        for (size_t i = 0; i < changes.size(); ++i) {
            // The switch is seen before the step after it: its pass may be the one before.
            const long long from = std::max(i > 0 ? changes[i - 1].pass + 1 : 0, changes[i].pass - 2);
            const long long to = std::min(i + 1 < changes.size() ? changes[i + 1].pass - 2 : stats.frames(),
                                          changes[i].pass + kChangePasses);
            state.counters[changes[i].from + " to " + changes[i].to + " ms"] = longest(from, to);
        }
        state.counters["passes over 16.7 ms"] = static_cast<double>(stats.total().overBudget);
        state.counters["longest pass ms"] = stats.total().max;
    }
}
BENCHMARK(BM_SceneChangesLongestFrame)->Unit(benchmark::kSecond)->Iterations(1);

// The program from its start until the first frame of --level 1 is drawn and written: the scene is
// built before the first frame and drawn in it.
void BM_StartToLevelFirstPicture(benchmark::State& state) {
    TimeProgramRuns(state,
                    {"--headless", "--quiet", "--level", "1", "--frames", "1", "--data-dir",
                     "/tmp/bubble-rescue-scene-bench", "--screenshot", "/tmp/bubble-rescue-scene-bench/level1.png"});
}
BENCHMARK(BM_StartToLevelFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
