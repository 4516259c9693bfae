// The painter every picture of the game is made with: edge coverage, "over" blending and the
// texture pixels it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/Painter.h"
#include "engine/Render.h"

namespace {

using engine::Color;
using engine::Vector2;

struct PainterTest : ::testing::Test {
    PainterTest() { engine::Textures::Clear(); }
    ~PainterTest() override { engine::Textures::Clear(); }
    static const engine::TextureData& Texture(const Painter& p, const std::string& name) {
        return *engine::Textures::Get(p.Make(name));
    }
};

TEST_F(PainterTest, PixelsAreClampedAndRoundedPerChannel) {
    struct Case {
        Color c;
        uint32_t argb;
    };
    for (const Case& k : {Case{{1, 0, 0, 1}, 0xFFFF0000u}, Case{{0.5f, 0.25f, 2.0f, 0.5f}, 0x808040FFu},
                          Case{{-1, 0.002f, 0.998f, 0}, 0x000001FEu}})
        EXPECT_EQ(Painter::Argb(k.c), k.argb) << std::hex << k.argb;
    // Rounded as lround rounds, also at the floats just either side of every half step.
    for (int k = 0; k < 256; ++k) {
        float v = (k + 0.5f) / 255.0f;
        for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0f);
        for (int step = 0; step < 7; ++step, v = std::nextafter(v, 2.0f)) {
            const uint32_t want = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            EXPECT_EQ(Painter::Argb({0, 0, v, 0}), want) << "at " << v;
        }
    }
}

TEST_F(PainterTest, ALayerThatCoversNothingLeavesThePixelsBelowExactlyAsTheyWere) {
    Painter p(8, 8);
    const Color below{0.3f, 0.6f, 0.9f, 0.7f};
    p.Fill([](Vector2) { return -1.0f; }, below);
    const std::vector<uint32_t> before = Texture(p, "before").pixels;
    // Transparent everywhere, and a shape whose edge pixels all get zero coverage.
    p.Fill([](Vector2) { return -1.0f; }, Color(1, 0, 0, 0));
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0, 0}, 0.0f) + 10.0f; }, Color::white());
    EXPECT_EQ(Texture(p, "after").pixels, before);
}

TEST_F(PainterTest, AnOpaqueShapeCoversItsInsideAndBlendsItsEdge) {
    Painter p(16, 16);
    p.Fill([](Vector2) { return -1.0f; }, Color(0, 0, 1, 1));
    // The left edge runs through the centres of column 3: x = -0.5625 in units of 2/16.
    p.Fill([](Vector2 q) { return Painter::Box(q, {0, 0}, {0.5625f, 0.5625f}); }, Color(1, 0, 0, 1));
    const auto& px = Texture(p, "box").pixels;
    EXPECT_EQ(px[8 * 16 + 8], 0xFFFF0000u) << "inside";
    EXPECT_EQ(px[8 * 16 + 4], 0xFFFF0000u) << "inside, next to the edge";
    EXPECT_EQ(px[8 * 16 + 3], 0xFF800080u) << "on the edge: half red over blue";
    EXPECT_EQ(px[8 * 16 + 2], 0xFF0000FFu) << "outside";
}

TEST_F(PainterTest, APicturePaintedLaterBandByBandIsThePicturePaintedAtOnce) {
    // Shapes, shades, a glow and a supersampled layer over one another, on a picture wider than tall.
    const Painter::Picture picture = [](Painter& p) {
        p.Supersample([](Vector2 q) { return Color(0.5f + 0.4f * q.x, 0.3f, 0.5f - 0.4f * q.y, 0.6f + 0.3f * q.y); });
        p.Fill(
            [](Vector2 q) {
                return Painter::Star(q, {0.1f, 0}, 0.8f, 0.35f);
            },
            [](Vector2 q) { return Color(1, 0.8f, 0.2f * q.y + 0.3f, 0.9f); });
        p.Glow([](Vector2 q) { return Painter::Circle(q, {-0.6f, 0.3f}, 0.2f); }, Color(1, 1, 1, 0.8f), 0.4f);
        p.Fill([](Vector2 q) { return Painter::Segment(q, {-1, -1}, {1, 0.7f}, 0.1f); }, Color(0.1f, 0.2f, 0.9f, 0.7f));
    };
    Painter now(37, 23);
    picture(now);
    const std::vector<uint32_t> whole = Texture(now, "now").pixels;

    const engine::TextureId later = Painter::Later("later", 37, 23, picture);
    EXPECT_EQ(engine::Textures::Find("later"), later);
    EXPECT_FALSE(engine::Textures::Painted(later));
    // The least time there is paints a row a call: 23 bands.
    int calls = 0;
    while (!engine::Textures::Painted(later) && calls < 100) {
        engine::Textures::PaintAhead(1e-12);
        ++calls;
    }
    EXPECT_EQ(calls, 23);
    EXPECT_EQ(engine::Textures::Get(later)->pixels, whole);
    // Made again by name, it is the same texture, not painted again.
    EXPECT_EQ(Painter::Later("later", 37, 23, [](Painter&) { ADD_FAILURE() << "painted twice"; }), later);
    engine::Textures::Get(later);
}

}  // namespace
