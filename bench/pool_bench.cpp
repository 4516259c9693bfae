// The object pool with many objects out: one despawn and one spawn of the same prefab, which takes
// the despawned instance back, while `live` others stay spawned (a board of bubbles), spread over
// three prefabs (bubbles, their looks, effects).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "engine/Prefab.h"

using namespace engine;

namespace {

void BM_DespawnAndSpawnAgain(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    Engine engine;
    SpawnPool pool("Bench");
    const Prefab kinds[] = {
        {"Bubble", [](GameObject&) {}}, {"Look", [](GameObject&) {}}, {"Spark", [](GameObject&) {}}};
    std::vector<GameObject*> out;
    for (int i = 0; i < live; ++i) out.push_back(pool.Spawn(kinds[i % 3])->gameObject());
    size_t next = 0;
    for (auto _ : state) {
        // Round the board, so the object put back is a different one each time.
        const size_t i = next;
        next = (next + 7) % out.size();
        pool.Despawn(out[i]);
        out[i] = pool.Spawn(kinds[i % 3])->gameObject();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DespawnAndSpawnAgain)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
