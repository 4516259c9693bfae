// Benchmarks of the board and the launcher: the controller's and the board's frame steps on the
// largest shipped level with shots in flight.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/gameplay/GameplayController.h"

namespace {

constexpr int kLargestLevel = 120;  // the most bubbles of the shipped levels

void BM_FrameStepsWithThreeShots(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "br-board-bench";
    std::filesystem::create_directories(dir);
    engine::Storage::SetPersistentDataPath(dir.string());
    ProgressStore::ResetForTests();
    GlobalData::ResetForTests();
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(kLargestLevel);

    engine::Engine engine;
    engine.scenes().Register(GameScene::NAME, GameScene::Build);
    engine.scenes().LoadNow(GameScene::NAME);
    GameplayController* gc = GameplayController::Instance.get();
    for (int i = 0; i < 1200 && !(gc && gc->gameStarted && gc->_loadedBubble); ++i) engine.Step();
    if (!gc || !gc->gameStarted) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto* board = dynamic_cast<BubbleBoard*>(gc->_bubbleBoard.get());
    // Three shots side by side, climbing slowly so that they stay in flight for the whole run.
    for (int shot = 0; shot < 3; ++shot) {
        for (int i = 0; i < 60 && !(gc->_loadedBubble && !gc->_loadedBubble->isMoving); ++i) engine.Step();
        gc->shootDelay = 0;
        engine::Vector3 from = gc->LoadedPosition->position();
        gc->ShootBubble(from + engine::Vector3(-1.0f + shot, 0.001f, 0));
    }
    if (gc->_flyingBubbles.size() != 3) {
        state.SkipWithError("three shots did not leave");
        return;
    }
    for (auto _ : state) {
        gc->Update();
        board->Update();
    }
    state.counters["bubbles"] = double(board->_bubbleList.size());
    state.counters["inFlight"] = double(gc->_flyingBubbles.size());
}
BENCHMARK(BM_FrameStepsWithThreeShots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
