// Rotated sprites drawn straight into the surface must come out exactly as SDL's software
// renderer draws the same triangles: the same pixels inside, the same edges, the same blending.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/platform/sdl/SdlSoftwareTriangles.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 80, kTexW = 23, kTexH = 13;

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        // A background with every channel varying, so that blending shows any difference.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                auto* p = static_cast<uint32_t*>(surface->pixels) + y * (surface->pitch / 4) + x;
                *p = SDL_MapRGBA(surface->format, Uint8(x * 2 + y), Uint8(y * 3), Uint8(255 - x), Uint8(128 + x));
            }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out;
        for (int y = 0; y < kH; ++y) {
            auto* row = static_cast<const uint32_t*>(surface->pixels) + y * (surface->pitch / 4);
            out.insert(out.end(), row, row + kW);
        }
        return out;
    }
};

std::vector<uint32_t> Texture() {
    // Texels of every alpha from opaque to clear, so each blending branch is taken.
    std::vector<uint32_t> t(kTexW * kTexH);
    for (int i = 0; i < kTexW * kTexH; ++i) {
        uint32_t a = (i * 37) % 256;
        t[i] = a << 24 | uint32_t(i * 19 % 256) << 16 | uint32_t(i * 53 % 256) << 8 | uint32_t(i * 11 % 256);
    }
    return t;
}

// Two triangles of a quad turned by `angle` about its centre, in RenderFrame's corner order.
std::vector<SDL_Vertex> TurnedQuad(float cx, float cy, float w, float h, float angle, SDL_Color colour) {
    const float c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float dx, float dy, float u, float v) {
        return SDL_Vertex{{cx + dx * c - dy * s, cy + dx * s + dy * c}, colour, {u, v}};
    };
    SDL_Vertex bl = corner(-w / 2, h / 2, 0, 1), br = corner(w / 2, h / 2, 1, 1), tr = corner(w / 2, -h / 2, 1, 0),
               tl = corner(-w / 2, -h / 2, 0, 0);
    return {bl, br, tr, bl, tr, tl};
}

struct Case {
    const char* name;
    Uint32 format;
    SDL_Rect viewport;
    bool clip;
    SDL_Rect clipRect;  // inside the viewport
    SDL_Color colour;
};

// Draws the vertices with SDL's software renderer and directly, and compares every pixel.
void ExpectSamePixels(const Case& c, const std::vector<SDL_Vertex>& v, const std::vector<uint32_t>& texels,
                      const std::string& what) {
    ASSERT_TRUE(softtri::DrawnAsTriangles(v.data(), int(v.size()), kTexW, kTexH)) << what;
    Picture bySdl(c.format), direct(c.format);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(bySdl.surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(tex, nullptr, texels.data(), kTexW * 4);
    SDL_RenderSetViewport(r, &c.viewport);
    SDL_RenderSetClipRect(r, c.clip ? &c.clipRect : nullptr);
    SDL_RenderGeometry(r, tex, v.data(), int(v.size()), nullptr, 0);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);

    softtri::Target target;
    target.surface = direct.surface;
    target.viewport = c.viewport;
    target.clip = c.viewport;
    if (c.clip) {
        SDL_Rect moved{c.clipRect.x + c.viewport.x, c.clipRect.y + c.viewport.y, c.clipRect.w, c.clipRect.h};
        SDL_IntersectRect(&c.viewport, &moved, &target.clip);
    }
    softtri::Draw({texels.data(), kTexW, kTexH}, target, v.data(), int(v.size()));

    const std::vector<uint32_t> a = bySdl.Pixels(), b = direct.Pixels();
    int differing = 0, first = -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && differing++ == 0) first = int(i);
    EXPECT_EQ(differing, 0) << what << ": first at (" << first % kW << ", " << first / kW << "): SDL " << std::hex
                            << a[first] << ", direct " << b[first];
}

TEST(SoftwareTriangles, DrawExactlyAsSdlsSoftwareRenderer) {
    const Case cases[] = {
        {"window surface, plain", SDL_PIXELFORMAT_RGB888, {0, 0, kW, kH}, false, {}, {255, 255, 255, 255}},
        {"tinted and faded", SDL_PIXELFORMAT_RGB888, {0, 0, kW, kH}, false, {}, {200, 90, 255, 140}},
        {"offscreen picture with alpha", SDL_PIXELFORMAT_ARGB8888, {0, 0, kW, kH}, false, {}, {255, 255, 255, 77}},
        {"other channel order", SDL_PIXELFORMAT_BGR888, {0, 0, kW, kH}, false, {}, {10, 255, 255, 255}},
        {"letterboxed viewport", SDL_PIXELFORMAT_RGB888, {7, 3, 70, 71}, false, {}, {255, 255, 255, 255}},
        {"redrawn rectangle", SDL_PIXELFORMAT_RGB888, {7, 3, 70, 71}, true, {11, 9, 23, 17}, {255, 128, 255, 200}},
        {"rectangle past the viewport",
         SDL_PIXELFORMAT_ARGB8888,
         {5, 5, 60, 60},
         true,
         {40, 30, 50, 50},
         {255, 255, 255, 255}},
    };
    const std::vector<uint32_t> texels = Texture();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (const Case& c : cases) {
        // Sizes, angles and sub-pixel positions of every kind, some reaching past the edges.
        for (int i = 0; i < 60; ++i) {
            const float cx = -10 + unit(random) * (kW + 20), cy = -10 + unit(random) * (kH + 20);
            const float w = 1 + unit(random) * 50, h = 1 + unit(random) * 50, angle = unit(random) * 6.3f;
            std::vector<SDL_Vertex> v = TurnedQuad(cx, cy, w, h, angle, c.colour);
            if (!softtri::DrawnAsTriangles(v.data(), 6, kTexW, kTexH)) continue;  // an upright one
            ExpectSamePixels(c, v, texels, std::string(c.name) + ", quad " + std::to_string(i));
        }
    }
    // A whole batch of sprites one after another, overlapping, as a frame draws them.
    std::vector<SDL_Vertex> batch;
    for (int i = 0; i < 8; ++i) {
        std::vector<SDL_Vertex> q =
            TurnedQuad(20 + i * 8.3f, 30 + i * 4.1f, 30, 22, 0.3f + i * 0.7f, {255, 255, 255, 230});
        batch.insert(batch.end(), q.begin(), q.end());
    }
    ExpectSamePixels(cases[0], batch, texels, "a batch of eight");
}

TEST(SoftwareTriangles, LeaveToSdlWhatItDrawsOtherwise) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Vertex> turned = TurnedQuad(40, 40, 20, 10, 0.5f, white);
    EXPECT_TRUE(softtri::DrawnAsTriangles(turned.data(), 6, kTexW, kTexH));

    // An upright quad whose second triangle starts and ends at the first one's corners is copied
    // as a rectangle by SDL.
    const SDL_Vertex tl{{30, 35}, white, {0, 0}}, tr{{50, 35}, white, {1, 0}}, br{{50, 45}, white, {1, 1}},
        bl{{30, 45}, white, {0, 1}};
    std::vector<SDL_Vertex> upright = {tl, tr, br, tl, br, bl};
    EXPECT_FALSE(softtri::DrawnAsTriangles(upright.data(), 6, kTexW, kTexH));
    // An upright quad after a turned one is still found, as SDL pairs triangles across sprites.
    std::vector<SDL_Vertex> both = turned;
    both.insert(both.end(), upright.begin(), upright.end());
    EXPECT_FALSE(softtri::DrawnAsTriangles(both.data(), 12, kTexW, kTexH));
    // Corners of different colours are shaded by SDL.
    std::vector<SDL_Vertex> shaded = turned;
    shaded[1].color = {255, 0, 0, 255};
    EXPECT_FALSE(softtri::DrawnAsTriangles(shaded.data(), 6, kTexW, kTexH));
    // A texture coordinate past the texture makes SDL refuse the whole call.
    std::vector<SDL_Vertex> tiled = turned;
    tiled[2].tex_coord.x = 1.5f;
    EXPECT_FALSE(softtri::DrawnAsTriangles(tiled.data(), 6, kTexW, kTexH));
    EXPECT_FALSE(softtri::DrawnAsTriangles(turned.data(), 5, kTexW, kTexH));

    SDL_Surface* s16 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
    EXPECT_FALSE(softtri::Supports(s16));
    SDL_FreeSurface(s16);
    SDL_Surface* s32 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    EXPECT_TRUE(softtri::Supports(s32));
    SDL_FreeSurface(s32);
}

}  // namespace
