// Benchmarks of the SDL renderer: one offscreen 480 x 800 frame with 200 sprites and 30 texts in
// the software renderer: upright and turned sprites, texts cached and texts new each frame; the
// game's own frames of a small and the largest level, planned and drawn as the window draws them;
// and the resampling of one sprite copy.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/GameScene.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Storage.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlSoftwareTriangles.h"
#include "engine/platform/sdl/SdlSpriteCache.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/AdSettings.h"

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

// The frame as the window draws it: the engine's frame, then the whole picture (a picture the
// same as the last one would not be drawn again, so each round forgets the last one).
void BM_OffscreenFrame(benchmark::State& state) {
    BenchScene scene;
    for (auto _ : state) {
        scene.engine->Step();
        scene.platform->renderer().ForgetLastFrame();
        scene.platform->Present(scene.engine->lastFrame());
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// Only the drawing of an already built frame, whole.
void BM_DrawOnly(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.platform->renderer().ForgetLastFrame();
        scene.platform->Present(scene.engine->lastFrame());
    }
}
BENCHMARK(BM_DrawOnly)->Args({200, 30})->Args({200, 0})->Args({0, 30})->Args({0, 0})->Unit(benchmark::kMillisecond);

// Every sprite turned: no rectangle copies, every sprite is rasterized as two triangles.
void BM_OffscreenFrameRotated(benchmark::State& state) {
    BenchScene scene(200, 30, true);
    for (auto _ : state) {
        scene.engine->Step();
        scene.platform->renderer().ForgetLastFrame();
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
        scene.platform->renderer().ForgetLastFrame();
        scene.platform->Present(scene.engine->lastFrame());
    }
}
BENCHMARK(BM_OffscreenFrameNewTexts)->Unit(benchmark::kMillisecond);

// The game scene of one level, offscreen, with the first shot being aimed: the engine's frames of a
// slow sweep of the finger, recorded once, so that the figure is the renderer's alone.
struct RecordedLevel {
    SdlPlatform* platform = nullptr;
    std::unique_ptr<Engine> engine;
    std::vector<RenderFrame> frames;

    explicit RecordedLevel(int level) {
        Debug::SetQuiet(true);
        const auto dir = std::filesystem::temp_directory_path() / "bubble-rescue-render-bench";
        std::filesystem::create_directories(dir);
        Storage::SetPersistentDataPath(dir.string());
        ProgressStore::ResetForTests();
        GlobalData::ResetForTests();
        AdSettings::runOverride = AdSettings::Mode::Off;
        SdlOptions options;
        options.audio = false;
        options.openAddresses = false;
        auto p = SdlPlatform::Offscreen(options);
        platform = p.get();
        engine = std::make_unique<Engine>(std::move(p));
        Random::InitState(7);
        GlobalData::gameMode = PUZZLE_MODE;
        GlobalData::SetCurrentLevel(level);
        engine->scenes().Register(GameScene::NAME, GameScene::Build);
        engine->scenes().LoadNow(GameScene::NAME);
        // Long enough for the level's opening to end and the first bubble to be loaded.
        for (int i = 0; i < 600; ++i) engine->Step();
        const Vector2 size = engine->platform().ScreenSize();
        auto finger = [&](int k) {
            const float t = float(k) / 120.0f;
            return Vector2{size.x * (0.1f + 0.8f * t), size.y * (0.55f + 0.1f * std::sin(t * 6.28f))};
        };
        engine->Inject({InputEvents::Kind::MouseDown, 0, finger(0)});
        engine->Step();
        for (int k = 0; k < 120; ++k) {
            engine->Inject({InputEvents::Kind::MouseMove, 0, finger(k)});
            engine->Step();
            frames.push_back(engine->lastFrame());
        }
    }
};

// Planning and drawing one of the game's frames as the window does (only what differs from the
// last drawn frame, presented by nobody): with aiming 1 the aim line moves every frame; with 0 the
// same frame comes again, which is planned and compared but not drawn.
void BM_LevelFramePlanAndDraw(benchmark::State& state) {
    RecordedLevel level(static_cast<int>(state.range(0)));
    const bool aiming = state.range(1) == 1;
    SdlRenderer& renderer = level.platform->renderer();
    size_t k = 0, changed = 0, rects = 0;
    renderer.DrawChanges(level.frames[0], true);
    for (auto _ : state) {
        if (aiming) k = (k + 1) % level.frames.size();
        const FrameUpdate& update = renderer.DrawChanges(level.frames[k], true);
        changed += update.changed;
        rects += update.rects.size();
    }
    state.counters["items"] = double(level.frames[0].items.size());
    state.counters["drawnShare"] = double(changed) / double(state.iterations());
    state.counters["rectsPerFrame"] = double(rects) / double(state.iterations());
}
BENCHMARK(BM_LevelFramePlanAndDraw)
    ->ArgNames({"level", "aiming"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({120, 0})
    ->Args({120, 1})
    ->Unit(benchmark::kMicrosecond);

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
// One turned sprite, 64 x 64 pixels on screen from a 128 x 128 picture, blended over a window-like
// surface: by SDL's software renderer (0) or drawn directly (1). The figure per pixel is what a
// turned sprite costs the frame.
void BM_TurnedSprite(benchmark::State& state) {
    const bool direct = state.range(0) == 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(surface, nullptr, 0x336699);
    std::vector<uint32_t> texels(128 * 128);
    // A ball as sprites are: opaque inside, a soft rim, clear corners.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float d = std::hypot(x - 63.5f, y - 63.5f);
            const uint32_t a = d < 54 ? 255 : d < 62 ? uint32_t((62 - d) * 31) : 0;
            texels[y * 128 + x] = a << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40;
        }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 128, 128);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(texture, nullptr, texels.data(), 128 * 4);
    const float c = std::cos(0.5f) * 32, s = std::sin(0.5f) * 32;
    auto at = [&](float dx, float dy, float u, float v) {
        return SDL_Vertex{{240 + dx * c - dy * s, 400 + dx * s + dy * c}, {255, 255, 255, 255}, {u, v}};
    };
    const SDL_Vertex bl = at(-1, 1, 0, 1), br = at(1, 1, 1, 1), tr = at(1, -1, 1, 0), tl = at(-1, -1, 0, 0);
    const SDL_Vertex quad[6] = {bl, br, tr, bl, tr, tl};
    softtri::Target target{surface, {0, 0, 480, 800}, {0, 0, 480, 800}};
    for (auto _ : state) {
        if (direct) {
            softtri::Draw({texels.data(), 128, 128}, target, quad, 6);
        } else {
            SDL_RenderGeometry(renderer, texture, quad, 6, nullptr, 0);
            SDL_RenderFlush(renderer);
        }
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(double(state.iterations()) * 64 * 64,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_TurnedSprite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
