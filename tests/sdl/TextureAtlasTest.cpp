// The texture atlas: pieces packed without overlap onto a few pages, each inside a border of its
// own edge pixels, and drawn from the page exactly as from a texture of its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "SdlTestSupport.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlTextureAtlas.h"

using namespace engine;

namespace {

struct Rect {
    int page, x, y, w, h;
    bool Overlaps(const Rect& o) const {
        return page == o.page && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

TEST(AtlasPacker, PacksWithoutOverlapThenOpensPagesUpToItsLimit) {
    AtlasPacker packer(64, 2);
    // Mixed heights: some share shelves, some open new ones, and the last ones spill onto page 1.
    const int sizes[][2] = {{20, 20}, {30, 16}, {20, 20}, {64, 10}, {10, 14}, {40, 30}, {24, 24}, {16, 16}, {60, 30}};
    std::vector<Rect> placed;
    for (auto [w, h] : sizes) {
        AtlasPacker::Spot s = packer.Insert(w, h);
        ASSERT_GE(s.page, 0) << w << "x" << h;
        Rect r{s.page, s.x, s.y, w, h};
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + w <= 64 && r.y + h <= 64) << w << "x" << h;
        for (const Rect& o : placed) EXPECT_FALSE(r.Overlaps(o)) << w << "x" << h << " on page " << r.page;
        placed.push_back(r);
    }
    EXPECT_EQ(packer.pages(), 2);
    EXPECT_EQ(packer.Insert(65, 4).page, -1);  // larger than a page
    EXPECT_EQ(packer.Insert(0, 4).page, -1);
    EXPECT_EQ(packer.Insert(64, 64).page, -1);  // both pages taken
    EXPECT_EQ(packer.pages(), 2);
    EXPECT_GE(packer.Insert(4, 4).page, 0);  // small pieces still fit into the gaps
}

TEST(SdlTextureAtlas, BorderRepeatsTheEdgePixels) {
    TextureData t{"t", 2, 2, {1, 2, 3, 4}, 1};
    // clang-format off
    const std::vector<uint32_t> want = {
        1, 1, 2, 2,
        1, 1, 2, 2,
        3, 3, 4, 4,
        3, 3, 4, 4,
    };
    // clang-format on
    EXPECT_EQ(SdlTextureAtlas::Bordered(t), want);
}

class AtlasDrawTest : public SoftwareSurfaceTest {
protected:
    static std::vector<uint32_t> Pattern(int w, int h, uint32_t seed) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | ((seed * 2654435761u + i * 40503u) & 0xffffffu);
        return px;
    }
    // Draws the place over w x h pixels at the top left, one texel per pixel, and reads them back.
    std::vector<uint32_t> DrawPlace(const SdlTextureAtlas::Place& p, int w, int h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        auto vertex = [&](float x, float y, float u, float v) {
            return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {p.u0 + u * p.du, p.v0 + v * p.dv}};
        };
        const float fw = float(w), fh = float(h);
        SDL_Vertex quad[6] = {vertex(0, 0, 0, 0), vertex(fw, 0, 1, 0),  vertex(fw, fh, 1, 1),
                              vertex(0, 0, 0, 0), vertex(fw, fh, 1, 1), vertex(0, fh, 0, 1)};
        EXPECT_EQ(SDL_RenderGeometry(renderer_, p.page, quad, 6, nullptr, 0), 0) << SDL_GetError();
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        SDL_Rect r{0, 0, w, h};
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0);
        return out;
    }
};

TEST_F(AtlasDrawTest, EachTextureIsDrawnFromItsOwnSpotAndAChangeReplacesItThere) {
    SdlTextureAtlas atlas(renderer_, 64);
    TextureData a{"a", 5, 3, Pattern(5, 3, 1), 1}, b{"b", 7, 7, Pattern(7, 7, 2), 1}, c{"c", 4, 9, Pattern(4, 9, 3), 1};
    SdlTextureAtlas::Place pa = atlas.Find(1, a), pb = atlas.Find(2, b), pc = atlas.Find(3, c);
    ASSERT_NE(pa.page, nullptr);
    EXPECT_EQ(pb.page, pa.page);  // one page for all, so one draw call for a run of them
    EXPECT_EQ(pc.page, pa.page);
    EXPECT_EQ(DrawPlace(pa, 5, 3), a.pixels);
    EXPECT_EQ(DrawPlace(pb, 7, 7), b.pixels);
    EXPECT_EQ(DrawPlace(pc, 4, 9), c.pixels);

    b.pixels = Pattern(7, 7, 4);
    ++b.version;
    SdlTextureAtlas::Place again = atlas.Find(2, b);
    EXPECT_EQ(again.u0, pb.u0);
    EXPECT_EQ(again.v0, pb.v0);
    EXPECT_EQ(DrawPlace(again, 7, 7), b.pixels);
    EXPECT_EQ(DrawPlace(pa, 5, 3), a.pixels);  // its neighbours are untouched
}

TEST_F(AtlasDrawTest, LargeTexturesAndThoseWithoutRoomStayOut) {
    SdlTextureAtlas atlas(renderer_, 64);
    const int big = SdlTextureAtlas::kMaxSide + 1;
    TextureData large{"large", big, 4, Pattern(big, 4, 5), 1};
    EXPECT_EQ(atlas.Find(1, large).page, nullptr);
    // 30 x 30 with its border takes a quarter of a 64 x 64 page: four per page.
    int placed = 0;
    for (int id = 2; id < 2 + 4 * SdlTextureAtlas::kMaxPages + 3; ++id) {
        TextureData t{"t", 30, 30, Pattern(30, 30, id), 1};
        if (atlas.Find(id, t).page) ++placed;
    }
    EXPECT_EQ(placed, 4 * SdlTextureAtlas::kMaxPages);
}

}  // namespace
