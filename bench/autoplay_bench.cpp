// The autoplay bot's choice of one shot on the tallest level, for both strengths: the attract mode
// decides within one frame, so this must stay well under a frame's 16 ms (goal: 2 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AutoplayGame.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/board/Bubble.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"

namespace {

int TallestLevel() {
    GlobalData::LoadLevelData();
    int best = 1, rows = -1;
    for (const auto& [level, data] : GlobalData::PreloadedMapData)
        if (data.MapSizeY > rows) {
            rows = data.MapSizeY;
            best = level;
        }
    return best;
}

// The tallest level, played until its first shot can be aimed.
struct ReadyGame {
    std::unique_ptr<HeadlessGame> game;
    autoplay::BoardSnapshot snapshot;
    int loaded = 0, waiting = 0;
    ReadyGame() {
        engine::Debug::SetQuiet(true);
        LevelRun run;
        run.level = TallestLevel();
        game = std::make_unique<HeadlessGame>(run);
        for (int i = 0; i < 3000; ++i) {
            GameplayController* gc = Registered<GameplayController>::Get();
            if (gc && autoplay::AutoplayBot::ReadyToAim(*gc) && gc->waitingBubble() && !gc->waitingBubble()->isMoving) {
                autoplay::BoardSnapshot::Capture(*gc, snapshot);
                loaded = gc->loadedBubble()->ID;
                waiting = gc->waitingBubble()->ID;
                return;
            }
            game->engine().Step();
        }
    }
};

void Choose(benchmark::State& state, autoplay::Strength strength) {
    ReadyGame ready;
    autoplay::ShotPlanner planner = autoplay::AutoplayBot::PlannerFor(strength);
    for (auto _ : state) {
        autoplay::Plan plan = planner.Choose(ready.snapshot, ready.loaded, ready.waiting);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["bubbles"] = double(ready.snapshot.bubbles.size());
}

void BM_ChooseShotStrong(benchmark::State& state) {
    Choose(state, autoplay::Strength::Strong);
}
void BM_ChooseShotCasual(benchmark::State& state) {
    Choose(state, autoplay::Strength::Casual);
}
BENCHMARK(BM_ChooseShotStrong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseShotCasual)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
