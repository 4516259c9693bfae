// Benchmarks of the board and the launcher: the controller's and the board's frame steps on the
// largest shipped level with shots in flight, the resolution pass after a bomb on a full board,
// and one sweep of the contact test along an aiming line.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ControllerAccess.h"
#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"

namespace {

constexpr int kLargestLevel = 120;  // the most bubbles of the shipped levels

// The game scene on the largest level, played up to the moment the first shot can leave.
GameplayController* StartLargestLevel(engine::Engine& engine) {
    engine::Debug::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "br-board-bench";
    std::filesystem::create_directories(dir);
    engine::Storage::SetPersistentDataPath(dir.string());
    ProgressStore::ResetForTests();
    GlobalData::ResetForTests();
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(kLargestLevel);

    engine.scenes().Register(GameScene::NAME, GameScene::Build);
    engine.scenes().LoadNow(GameScene::NAME);
    GameplayController* gc = Registered<GameplayController>::Get();
    for (int i = 0; i < 1200 && !(gc && gc->gameStarted() && gc->loadedBubble()); ++i) engine.Step();
    return gc && gc->gameStarted() ? gc : nullptr;
}

void BM_FrameStepsWithThreeShots(benchmark::State& state) {
    engine::Engine engine;
    GameplayController* gc = StartLargestLevel(engine);
    if (!gc) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto* board = dynamic_cast<BubbleBoard*>(gc->bubbleBoard());
    // Three level shots bouncing between the walls below the board, so they stay in flight for the
    // whole run (a shot that climbs lands in the end now that shots land).
    for (int shot = 0; shot < 3; ++shot) {
        for (int i = 0; i < 60 && !(gc->loadedBubble() && !gc->loadedBubble()->isMoving); ++i) engine.Step();
        ControllerAccess::Play(*gc).shootDelay = 0;
        engine::Vector3 from = gc->sceneParts().LoadedPosition->position();
        gc->ShootBubble(from + engine::Vector3(shot % 2 ? 1.0f : -1.0f, 0, 0));
    }
    if (gc->ShotsInFlight().size() != 3) {
        state.SkipWithError("three shots did not leave");
        return;
    }
    for (auto _ : state) {
        gc->Update();
        board->Update();
    }
    state.counters["bubbles"] = double(board->_bubbleList.size());
    state.counters["inFlight"] = double(gc->ShotsInFlight().size());
}
BENCHMARK(BM_FrameStepsWithThreeShots)->Unit(benchmark::kMicrosecond);

// Retires every bubble the board holds or has handed over, so the next round starts empty.
void ClearBoard(GameplayController* gc, BubbleBoard* board) {
    for (auto* list :
         {&board->_bubbleList, &ControllerAccess::Play(*gc).KillList, &ControllerAccess::Play(*gc).DropList})
        for (auto& b : *list)
            if (b && !b->markedToKill) {
                b->markedToKill = true;  // listed twice (popped and on the board) is retired once
                b->Deactive();
            }
    board->_bubbleList.clear();
    board->_nextProcessList.clear();
    ControllerAccess::Play(*gc).KillList.clear();
    ControllerAccess::Play(*gc).DropList.clear();
}

// Lets play time pass between two rounds with nothing for the board to do: the frame's end takes
// away the objects retired by the round before, and the last round's bomb sound runs out. Without
// it every round would leave its bomb sound playing (the clock stands still), and each sound
// started would scan all those before it.
void PassTime(engine::Engine& engine, BubbleBoard* board, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 3.0f) {
        board->needUpdateBoard = false;
        board->needUpdateMoving = false;
        engine.Step(1.0f / 3.0f);
    }
}

// A full board of 22 rows (197 bubbles) with a bomb landed in its middle; only the pass is timed,
// and each pass starts from a board as play leaves it a frame after the landing.
void BM_ResolutionAfterBombOnFullBoard(benchmark::State& state) {
    engine::Engine engine;
    GameplayController* gc = StartLargestLevel(engine);
    auto* board = gc ? dynamic_cast<BubbleBoard*>(gc->bubbleBoard()) : nullptr;
    if (!board) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine::Random::InitState(3);
    size_t popped = 0, dropped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the last pass handed over, read here so the timed part holds the pass alone.
        popped = gc->KillList().size();
        dropped = gc->DropList().size();
        ClearBoard(gc, board);
        PassTime(engine, board, 1.0f);
        if (gc->gameEnded()) {
            state.SkipWithError("the game ended between two rounds");
            break;
        }
        for (int y = 0; y > -22; --y)
            for (int x = 1; x <= 9; ++x)
                if (!(x == 5 && y == -10)) board->CreateBubbleAt(x, y, engine::Random::Range(1, 7), 0);
        Bubble* bomb = board->CreateBubbleAt(5, -10, 26, 0);
        board->_lastFlyingBubble = bomb;
        board->needUpdateDrop = false;
        // As in play, where the frame before the pass ran the flight test over the whole board.
        board->UpdateBoardedBubbles();
        board->MeetAnyBubble(bomb->transform()->position() + engine::Vector3(0, -0.2f, 0), false, nullptr);
        state.ResumeTiming();

        board->UpdateProcessList();
    }
    popped = gc->KillList().size();
    dropped = gc->DropList().size();
    ClearBoard(gc, board);
    state.counters["popped"] = double(popped);
    state.counters["dropped"] = double(dropped);
}
BENCHMARK(BM_ResolutionAfterBombOnFullBoard)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The aiming line's cost: 60 dots from the launcher straight up, 0.1 apart, each tested against
// the largest level's board without popping anything.
void BM_MeetAnyBubbleSweep60(benchmark::State& state) {
    engine::Engine engine;
    GameplayController* gc = StartLargestLevel(engine);
    auto* board = gc ? dynamic_cast<BubbleBoard*>(gc->bubbleBoard()) : nullptr;
    if (!board) {
        state.SkipWithError("the game did not start");
        return;
    }
    board->UpdateBoardedBubbles();
    const engine::Vector3 from = gc->sceneParts().LoadedPosition->position();
    int met = 0;
    for (auto _ : state) {
        met = 0;
        for (int i = 0; i < 60; ++i)
            met += board->MeetAnyBubble(from + engine::Vector3(0.02f * i, 0.1f * i, 0), false, nullptr);
        benchmark::DoNotOptimize(met);
    }
    state.counters["bubbles"] = double(board->_bubbleList.size());
    state.counters["dotsMeeting"] = double(met);
}
BENCHMARK(BM_MeetAnyBubbleSweep60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
