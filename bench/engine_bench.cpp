// One headless frame of a busy scene: 500 active objects, each with a behaviour and a sprite,
// 500 routines waiting a frame at a time, and 100 tweens kept in flight.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

// Moves between two points for ever, starting a new tween as each one completes.
struct Shuttle {
    Transform* target;
    Vector3 a, b;
    float duration;
    bool forth = true;
    void Go() {
        forth = !forth;
        Tween::Move(target, forth ? b : a, duration).SetEase(Ease::OutSine).OnComplete([this] { Go(); });
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    Engine engine;
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 64;
    std::vector<std::unique_ptr<Shuttle>> shuttles;
    for (int i = 0; i < 500; ++i) {
        GameObject* g = GameObject::Create("bubble");
        g->transform().SetPosition({(i % 20) * 0.3f, (i / 20) * 0.3f, 0});
        auto* ticker = g->AddComponent<Ticker>();
        g->AddComponent<SpriteRenderer>()->sprite = sprite;
        ticker->StartRoutine(ticker->Loop());
        if (i < 100) {
            Vector3 p = g->transform().position();
            auto s =
                std::make_unique<Shuttle>(Shuttle{&g->transform(), p, p + Vector3(0, 1, 0), 0.2f + (i % 10) * 0.05f});
            s->Go();
            shuttles.push_back(std::move(s));
        }
    }
    engine.RunFrames(10);
    for (auto _ : state) engine.Step();
    state.counters["tweens"] = engine.tweens().ActiveCount();
    state.counters["routines"] = engine.scheduler().RunningCount();
    state.counters["draws"] = static_cast<double>(engine.lastFrame().items.size());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
