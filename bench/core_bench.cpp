// Benchmarks of the game state layer: reading the 120 shipped levels, and committing the save file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"

namespace {

// Reset and load both sit inside the timed loop, so the figure covers the two together; without
// the reset, later passes would start from the state the first one left.
void BM_LoadLevelData(benchmark::State& state) {
    for (auto _ : state) {
        GlobalData::ResetForTests();
        GlobalData::LoadLevelData();
        if (!GlobalData::DataLoaded) state.SkipWithError("the shipped levels did not load");
        benchmark::DoNotOptimize(GlobalData::PreloadedMapData.size());
    }
}
BENCHMARK(BM_LoadLevelData)->Unit(benchmark::kMillisecond);

// A table the size the game reaches: three keys per level plus a few others, 400 in all.
void FillTable() {
    // Levels 1 to 120 give 360 keys and the loop below adds 40. Stars run 1, 2, 3, 0 and repeat,
    // and the scores go from 1037 to 5440.
    for (int level = 1; level <= 120; ++level) {
        ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), true);
        ProgressStore::WriteInt(ProgressStore::LevelStarKey(level), level % 4);
        ProgressStore::WriteInt(ProgressStore::LevelHighScoreKey(level), 1000 + level * 37);
    }
    for (int i = 0; i < 40; ++i) ProgressStore::WriteInt("Extra-" + std::to_string(i), i);
}

// Times one commit after another of the table fill() makes, in a scratch data folder of its own.
template <typename Fill>
void TimeCommits(benchmark::State& state, const std::string& folder, Fill fill) {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    engine::Storage::SetPersistentDataPath(dir.string());
    ProgressStore::ResetForTests();
    fill();
    int coins = 0;
    for (auto _ : state) {
        ProgressStore::WriteInt(ProgressStore::COIN_KEY, ++coins);
        ProgressStore::Commit();
    }
    state.counters["keys"] = double(ProgressStore::Count());
    ProgressStore::ResetForTests();
    std::filesystem::remove_all(dir);
}

void CommitBenchmark(benchmark::State& state, bool sync) {
    TimeCommits(state, "br-core-bench-" + std::to_string(sync), [&] {
        ProgressStore::SetSyncToDisk(sync);
        FillTable();
    });
}
void BM_Commit400Keys(benchmark::State& state) {
    CommitBenchmark(state, false);
}
void BM_Commit400KeysWithDiskSync(benchmark::State& state) {
    CommitBenchmark(state, true);
}
BENCHMARK(BM_Commit400Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Commit400KeysWithDiskSync)->Unit(benchmark::kMicrosecond);

// What a commit of an outsized save (a million keys) costs the frame, synced to the disk: with
// background writes only the file's text is made on the frame, the writing goes on beside it.
void BM_CommitMillionKeysFrameCost(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    TimeCommits(state, "br-core-bench-million", [&] {
        ProgressStore::SetBackgroundWrites(background);
        for (int i = 0; i < 1000000; ++i) ProgressStore::WriteInt("LevelHighScore-" + std::to_string(i), i);
    });
}
BENCHMARK(BM_CommitMillionKeysFrameCost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
