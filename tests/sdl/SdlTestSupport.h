// Helpers for the SDL tests: an engine on the offscreen platform and pixel access to its picture.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlSpriteCache.h"

// A 64x64 software renderer on a surface of its own: it samples the nearest texel, so every pixel it
// draws shows which texel a coordinate reached.
class SoftwareSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool Near(Rgb o, int tolerance = 12) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

inline Rgb ToRgb(uint32_t argb) {
    return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)};
}

// An engine whose platform draws into an offscreen surface.
struct OffscreenEngine {
    engine::SdlPlatform* platform = nullptr;
    std::unique_ptr<engine::Engine> engine;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;

    explicit OffscreenEngine(engine::SdlOptions options = {}) {
        auto p = engine::SdlPlatform::Offscreen(options);
        platform = p.get();
        engine = std::make_unique<engine::Engine>(std::move(p));
    }
    // One frame of the engine, drawn and read back.
    void StepAndDraw() {
        engine->Step();
        Draw();
    }
    void Draw() {
        platform->Present(engine->lastFrame());
        platform->renderer().ReadPixels(pixels, width, height);
    }
    // Pixel of the picture, x from the left and y from the top.
    Rgb At(int x, int y) const { return ToRgb(pixels.at(static_cast<size_t>(y) * width + x)); }
};
