// Textures painted when first needed: painted once, by rows in bands that add up to the same
// picture, wanted ones first; and the draw list leaving out what a full-screen cover hides.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Render.h"

namespace {

using engine::Color;
using engine::DrawItem;
using engine::RenderFrame;
using engine::TextureId;
using engine::Textures;
using engine::Vector2;

// The textures live in static state shared by all tests, so they are cleared on both sides of each
// one; a painting left over would otherwise be picked up by the next PaintAhead.
struct PaintedTextureTest : ::testing::Test {
    PaintedTextureTest() { Textures::Clear(); }
    ~PaintedTextureTest() override { Textures::Clear(); }

    // A picture whose every pixel tells where it is, and a record of the bands asked for.
    struct Record {
        // First row and end row of each call, the end not included: {0, 3} is rows 0, 1 and 2.
        std::vector<std::pair<int, int>> bands;
    };
    // Row y and column x go into the low bits under a full alpha byte, so x 3 in row 2 is
    // 0xFF000203; widths must stay below 256 to keep pixels distinct. `rows` points at the first
    // row of the band, not of the picture, hence y - first. The record is held by reference and
    // has to outlive any painting that may still run.
    static Textures::Painting Pattern(int width, Record& record) {
        return [width, &record](int first, int end, uint32_t* rows) {
            record.bands.push_back({first, end});
            for (int y = first; y < end; ++y)
                for (int x = 0; x < width; ++x) rows[(y - first) * width + x] = 0xFF000000u | uint32_t(y << 8 | x);
        };
    }
    static std::vector<uint32_t> Expected(int width, int height) {
        std::vector<uint32_t> px;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) px.push_back(0xFF000000u | uint32_t(y << 8 | x));
        return px;
    }
};

// Info looks without painting, while Get paints what is missing. The one band {0, 3} after two
// calls of Get shows that the second used the stored pixels.
TEST_F(PaintedTextureTest, IsPaintedOnceWhenItsPixelsAreFirstAskedFor) {
    Record record;
    TextureId id = Textures::CreatePainted("late", 5, 3, Pattern(5, record));
    // Its size and name are there at once, without a stroke painted.
    ASSERT_NE(Textures::Info(id), nullptr);
    EXPECT_EQ(Textures::Info(id)->width, 5);
    EXPECT_EQ(Textures::Info(id)->height, 3);
    EXPECT_EQ(Textures::Find("late"), id);
    EXPECT_TRUE(Textures::Info(id)->pixels.empty());
    EXPECT_FALSE(Textures::Painted(id));
    EXPECT_TRUE(record.bands.empty());

    EXPECT_EQ(Textures::Get(id)->pixels, Expected(5, 3));
    EXPECT_TRUE(Textures::Painted(id));
    EXPECT_EQ(Textures::Get(id)->pixels, Expected(5, 3));
    EXPECT_EQ(record.bands, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(Textures::Info(id)->version, 1) << "nothing was shown before it was painted";
}

// The two short calls paint rows 0 and 1, and return true because rows remain. Get then asks only
// for {2, 4}, so no row is painted twice, and the last PaintAhead returns false with nothing left
// to do.
TEST_F(PaintedTextureTest, PaintedAheadBandByBandItIsTheSamePicture) {
    Record record;
    TextureId id = Textures::CreatePainted("bands", 7, 4, Pattern(7, record));
    // The least time there is still paints one row a call.
    for (int call = 0; call < 2; ++call) EXPECT_TRUE(Textures::PaintAhead(1e-12));
    EXPECT_FALSE(Textures::Painted(id));
    EXPECT_EQ(record.bands, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    // Asked for now, the rest is painted at once.
    EXPECT_EQ(Textures::Get(id)->pixels, Expected(7, 4));
    EXPECT_EQ(record.bands, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 4}}));
    EXPECT_FALSE(Textures::PaintAhead(1.0));
}

// Created as a, maybe, c, shown, but painted as c, shown, a: wanting moves c ahead of the older a
// and lets shown in although it was made with paintAhead false. Nobody wants maybe, so it stays
// unpainted until Get.
TEST_F(PaintedTextureTest, WantedOnesGoFirstAndOnesNotToBePaintedAheadWaitToBeAskedFor) {
    std::vector<std::string> order;
    // These paintings only note their name. One row each means one call each, so the list is
    // exactly the order of painting. The name is copied, as the parameter is gone by the time the
    // painting runs.
    auto painting = [&order](const std::string& name) {
        return [&order, name](int, int, uint32_t*) { order.push_back(name); };
    };
    TextureId a = Textures::CreatePainted("a", 1, 1, painting("a"));
    TextureId maybe = Textures::CreatePainted("maybe", 1, 1, painting("maybe"), /*paintAhead=*/false);
    TextureId c = Textures::CreatePainted("c", 1, 1, painting("c"));
    TextureId shown = Textures::CreatePainted("shown", 1, 1, painting("shown"), /*paintAhead=*/false);
    Textures::Want(c);
    Textures::Want(shown);
    // The tiny budget paints one row, here one whole texture, per call.
    while (Textures::PaintAhead(1e-12)) {
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "shown", "a"}));
    EXPECT_TRUE(Textures::Painted(a) && Textures::Painted(c) && Textures::Painted(shown));
    EXPECT_FALSE(Textures::Painted(maybe));
    Textures::Get(maybe);
    EXPECT_EQ(order.back(), "maybe");
}

// Update settles the texture before its painting has run. The empty record after Get shows that
// the painting was dropped, not run and overwritten.
TEST_F(PaintedTextureTest, NewPixelsReplaceAPaintingNotYetDone) {
    Record record;
    TextureId id = Textures::CreatePainted("replaced", 2, 2, Pattern(2, record));
    Textures::Update(id, std::vector<uint32_t>(4, 0xFF112233u));
    EXPECT_TRUE(Textures::Painted(id));
    EXPECT_EQ(Textures::Get(id)->pixels, std::vector<uint32_t>(4, 0xFF112233u));
    EXPECT_TRUE(record.bands.empty());
}

// A quad in canvas units, laid out as the interface lays its boxes.
DrawItem& Box(RenderFrame& f, Vector2 lo, Vector2 hi, TextureId tex, Color c) {
    // The corners go round the box from the low one, x first.
    const Vector2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    DrawItem& item = f.AddQuad(corners, tex, {0, 0}, {1, 1}, c);
    // Marks the corners as canvas units; the world quad in the test below is added without it.
    item.screenSpace = true;
    return item;
}

// Four quads lie in sequence 0 to 3, with the candidate cover at 2. A real cover removes 0, a
// world quad, and 1, a canvas quad, and keeps itself and 3. An alpha of 0.99 or a top edge at 799
// of 800 lets something show through, so all four stay.
TEST_F(PaintedTextureTest, WhatAnOpaqueCoverOverTheWholeCanvasHidesIsLeftOutAndWanted) {
    struct Case {
        const char* what;
        Vector2 lo, hi;
        Color colour;
        bool covers;
    };
    const Case cases[] = {
        {"opaque, edge to edge", {0, 0}, {480, 800}, Color(0.02f, 0.03f, 0.1f, 1), true},
        {"opaque, past the edges", {-10, -10}, {490, 810}, Color(0, 0, 0, 1), true},
        {"nearly opaque", {0, 0}, {480, 800}, Color(0, 0, 0, 0.99f), false},
        {"a pixel short of the top", {0, 0}, {480, 799}, Color(0, 0, 0, 1), false},
    };
    for (const Case& k : cases) {
        // Each case needs `under` unpainted and nothing else waiting, or PaintAhead would report
        // on an earlier case.
        Textures::Clear();
        Record record;
        // Not to be painted ahead, so if PaintAhead paints it later, only DropCovered can have
        // wanted it.
        TextureId under = Textures::CreatePainted("under", 4, 4, Pattern(4, record), /*paintAhead=*/false);
        RenderFrame f;
        f.canvasSize = {480, 800};
        // The temporary vector lives until the end of the full statement, long enough for the call
        // to read the corners.
        DrawItem& world = f.AddQuad(std::vector<Vector2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}.data(), under, {0, 0},
                                    {1, 1}, Color::white());
        // Each sequence is set before the next quad is added, while the returned reference is
        // fresh.
        world.sequence = 0;
        Box(f, {10, 10}, {100, 100}, under, Color::white()).sequence = 1;
        Box(f, k.lo, k.hi, 0, k.colour).sequence = 2;
        Box(f, {200, 200}, {300, 300}, 0, Color::white()).sequence = 3;
        // Sorting comes first, so the list is in drawing order when DropCovered looks for what
        // lies beneath a cover.
        f.Sort();
        f.DropCovered();
        if (k.covers) {
            ASSERT_EQ(f.items.size(), 2u) << k.what;
            EXPECT_EQ(f.items[0].sequence, 2) << k.what << ": the cover and what lies on it stay";
            EXPECT_EQ(f.items[1].sequence, 3) << k.what;
            // Wanted: painted ahead although it was not to be, being about to be seen.
            EXPECT_FALSE(Textures::PaintAhead(1.0)) << k.what;
            EXPECT_TRUE(Textures::Painted(under)) << k.what;
        } else {
            // Nothing was dropped, so nothing was wanted: PaintAhead finds no work and `under` is
            // left for the moment it is asked for.
            EXPECT_EQ(f.items.size(), 4u) << k.what;
            EXPECT_FALSE(Textures::PaintAhead(1.0)) << k.what;
            EXPECT_FALSE(Textures::Painted(under)) << k.what;
        }
    }
}

}  // namespace
