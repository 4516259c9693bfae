// Benchmarks of the SDL renderer: one offscreen 480 x 800 frame with 200 sprites and 30 texts in
// the software renderer: upright and turned sprites, texts cached and texts new each frame; and
// the resampling of one sprite copy.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "content/Art.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlSpriteCache.h"

using namespace engine;

namespace {

struct BenchScene {
    SdlPlatform* platform = nullptr;
    std::unique_ptr<Engine> engine;
    std::vector<TextMesh*> texts;

    explicit BenchScene(int sprites = 200, int textCount = 30, bool rotated = false) {
        auto p = SdlPlatform::Offscreen({});
        platform = p.get();
        engine = std::make_unique<Engine>(std::move(p));
        Random::InitState(1);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 4;
        for (int i = 0; i < sprites; ++i) {
            GameObject* go = GameObject::Create("Bubble");
            go->transform().SetLocalPosition({Random::Range(-2.2f, 2.2f), Random::Range(-3.8f, 3.8f), 0});
            if (rotated) go->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = Art::BubbleSprite(i % Art::kBubbleColors);
            r->size = {0.5f, 0.5f};
            r->sortingOrder = i % 3;
        }
        for (int i = 0; i < textCount; ++i) {
            GameObject* go = GameObject::Create("Text");
            go->transform().SetLocalPosition({Random::Range(-1.5f, 1.5f), Random::Range(-3.5f, 3.5f), 0});
            auto* t = go->AddComponent<TextMesh>();
            t->text = "Score " + std::to_string(i * 1234);
            t->characterSize = 0.3f / t->fontSize;
            t->sortingOrder = 5;
            texts.push_back(t);
        }
        engine->Step();
    }
};

void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
}

// The frame as the window draws it: the engine's frame, then the picture.
void BM_OffscreenFrame(benchmark::State& state) {
    BenchScene scene;
    for (auto _ : state) {
        scene.engine->Step();
        scene.platform->Present(scene.engine->lastFrame());
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// Only the drawing of an already built frame.
void BM_DrawOnly(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) scene.platform->Present(scene.engine->lastFrame());
}
BENCHMARK(BM_DrawOnly)->Args({200, 30})->Args({200, 0})->Args({0, 30})->Args({0, 0})->Unit(benchmark::kMillisecond);

// Every sprite turned: no rectangle copies, SDL's triangle filler does all the work.
void BM_OffscreenFrameRotated(benchmark::State& state) {
    BenchScene scene(200, 30, true);
    for (auto _ : state) {
        scene.engine->Step();
        scene.platform->Present(scene.engine->lastFrame());
    }
}
BENCHMARK(BM_OffscreenFrameRotated)->Unit(benchmark::kMillisecond);

// The worst case for the text cache: all 30 strings change every frame (a score counting up).
void BM_OffscreenFrameNewTexts(benchmark::State& state) {
    BenchScene scene;
    int n = 0;
    for (auto _ : state) {
        for (TextMesh* t : scene.texts) t->text = std::to_string(++n);
        scene.engine->Step();
        scene.platform->Present(scene.engine->lastFrame());
    }
}
BENCHMARK(BM_OffscreenFrameNewTexts)->Unit(benchmark::kMillisecond);

// One sprite copy made at the size it is drawn: a backdrop grown to fill the window (two taps a
// side) and a bubble shrunk to its place on the board (area average, transparent corners).
void BM_SpriteResample(benchmark::State& state) {
    const int srcW = static_cast<int>(state.range(0)), srcH = static_cast<int>(state.range(1));
    TextureData t;
    t.width = srcW;
    t.height = srcH;
    Random::InitState(1);
    for (int i = 0; i < srcW * srcH; ++i) {
        uint32_t alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 128 : 255;
        t.pixels.push_back(alpha << 24 | static_cast<uint32_t>(Random::Range(0, 1 << 24)));
    }
    SdlSpriteCache::Request r;
    r.srcW = srcW;
    r.srcH = srcH;
    r.dstW = static_cast<int>(state.range(2));
    r.dstH = static_cast<int>(state.range(3));
    for (auto _ : state) benchmark::DoNotOptimize(SdlSpriteCache::Resample(t, r));
}
BENCHMARK(BM_SpriteResample)->Args({240, 400, 490, 810})->Args({128, 128, 47, 47})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
