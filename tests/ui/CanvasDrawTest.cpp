// What canvases hand the platform: filled images cut to the right shape, texts boxed in their
// rectangles, and everything in hierarchy order, canvas by canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Image.h"
#include "engine/Text.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

// Canvas-space draw items of the last frame, with their vertices.
struct Drawn {
    // Points into the frame given to CanvasItems, so use it before that frame's items change,
    // which in these tests means before the next Step. The vertices below are copies and have no
    // such limit.
    const DrawItem* item;
    std::vector<Vertex> vertices;
    // Bounding box of the vertices. The limits start inside out so that the first vertex sets all
    // four; with no vertices the result is a meaningless box of negative size, so check that
    // something was drawn first.
    Rect Extent() const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex& v : vertices) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Reads the vertices as a plain triangle list and adds up half of each cross product. The
    // absolute value makes winding irrelevant, and overlapping triangles count twice, so a shape
    // that covers itself shows up as too much area. A full 200 x 100 quad gives 10000 + 10000. No
    // vertices give 0.
    float Area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            Vector2 p = vertices[i].position, q = vertices[i + 1].position, r = vertices[i + 2].position;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
};

// Keeps the frame's own order, which the hierarchy and shadow tests read as the drawing order, and
// drops whatever is not in screen space.
std::vector<Drawn> CanvasItems(const RenderFrame& f) {
    std::vector<Drawn> out;
    for (const DrawItem& item : f.items) {
        if (!item.screenSpace) continue;
        Drawn d{&item, {}};
        // The items share one vertex array; each owns the run of vertexCount entries that starts
        // at firstVertex.
        for (int i = 0; i < item.vertexCount; ++i) d.vertices.push_back(f.vertices[item.firstVertex + i]);
        out.push_back(d);
    }
    return out;
}

}  // namespace

class CanvasDrawTest : public uitest::UiTest {
protected:
    // Initialised after the UiTest base is constructed, so the canvas can rely on what the base
    // sets up. GoogleTest builds a new fixture for each test, so no canvas is shared between
    // tests.
    Canvas* canvas = Canvas::Create("canvas");
    // A 200 x 100 image with its bottom-left corner at (100, 200).
    Image* MakeImage() { return Add<Image>(Box("bar", canvas->transform(), 100, 200, 200, 100)); }
};

TEST_F(CanvasDrawTest, FilledImagesCutTheirShape) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        float amount;
        int triangles;
        Rect extent;
        float area;  // of the 200 x 100 = 20000 picture
    };
    using M = Image::FillMethod;
    // Straight fills keep amount times the side, measured from the origin edge: a quarter from the
    // right is 0.25 * 200 = 50 wide and starts at 300 - 50 = 250. Radial fills fan out from the
    // centre (200, 250), with one more triangle for each corner passed: half from the bottom goes
    // bottom middle, two corners, top middle, so 3 triangles of 2500 + 5000 + 2500. A full circle
    // is expected as a plain two-triangle quad.
    const Case cases[] = {
        {"horizontal, empty", M::Horizontal, Image::Left, 0.0f, 0, {}, 0},
        {"horizontal from the left, half", M::Horizontal, Image::Left, 0.5f, 2, {100, 200, 100, 100}, 10000},
        {"horizontal from the right, quarter", M::Horizontal, Image::Right, 0.25f, 2, {250, 200, 50, 100}, 5000},
        {"horizontal, full", M::Horizontal, Image::Left, 1.0f, 2, {100, 200, 200, 100}, 20000},
        {"vertical from the top, 0.3", M::Vertical, Image::Top, 0.3f, 2, {100, 270, 200, 30}, 6000},
        {"radial, empty", M::Radial360, Image::RadialBottom, 0.0f, 0, {}, 0},
        // Clockwise from the bottom the sweep passes the bottom-left and top-left corners.
        {"radial from the bottom, half", M::Radial360, Image::RadialBottom, 0.5f, 3, {100, 200, 100, 100}, 10000},
        {"radial from the bottom, quarter", M::Radial360, Image::RadialBottom, 0.25f, 2, {100, 200, 100, 50}, 5000},
        {"radial from the top, half", M::Radial360, Image::RadialTop, 0.5f, 3, {200, 200, 100, 100}, 10000},
        {"radial, full", M::Radial360, Image::RadialBottom, 1.0f, 2, {100, 200, 200, 100}, 20000},
    };
    Image* image = MakeImage();
    image->type = Image::Type::Filled;
    // One image serves all the cases, so each case has to set method, origin and amount; anything
    // left out would carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        engine().Step();
        auto items = CanvasItems(engine().lastFrame());
        // An empty fill must produce no draw item at all, not an item without vertices. The shape
        // checks are skipped because there is nothing to measure.
        if (c.triangles == 0) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        // Has to be an ASSERT, since the lines below index items[0].
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].vertices.size(), size_t(c.triangles * 3));
        ExpectRect(items[0].Extent(), c.extent.x, c.extent.y, c.extent.width, c.extent.height);
        EXPECT_NEAR(items[0].Area(), c.area, 1.0f);
    }
}

TEST_F(CanvasDrawTest, RadialFillSweepsInProportion) {
    Image* image = MakeImage();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    // 0.125 and 0.625 are whole eighths; the others fall between two. The origin is left alone
    // because the bounds below do not depend on the side where the sweep starts.
    for (float amount : {0.1f, 0.125f, 0.4f, 0.625f, 0.9f}) {
        SCOPED_TRACE(amount);
        image->SetFillAmount(amount);
        engine().Step();
        auto items = CanvasItems(engine().lastFrame());
        ASSERT_EQ(items.size(), 1u);
        // Angles are taken on the picture seen as a square, so area grows like the amount
        // only at whole eighths; in between it stays within the neighbouring eighths.
        float area = items[0].Area() / 20000.0f;
        // For 0.4, 0.4 * 8 = 3.2, so the area must lie between 3/8 = 0.375 and 4/8 = 0.5. For
        // 0.625 both bounds are 5/8, which pins the area to the tolerance.
        float lo = std::floor(amount * 8) / 8, hi = std::ceil(amount * 8) / 8;
        EXPECT_GE(area, lo - 1e-4f);
        EXPECT_LE(area, hi + 1e-4f);
    }
}

TEST_F(CanvasDrawTest, HorizontalFillCutsTheSpriteCoordinatesToo) {
    // One white texel for each of the 100 x 10 pixels.
    TextureId tex = Textures::Create("ui-test-strip", 100, 10, std::vector<uint32_t>(1000, 0xffffffffu));
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->x = 20;
    sprite->width = 60;
    sprite->height = 10;
    Image* image = MakeImage();
    image->sprite = sprite;
    image->type = Image::Type::Filled;
    // Method and origin are not set here, so the expected range relies on the defaults filling
    // horizontally from the left.
    image->SetFillAmount(0.5f);
    engine().Step();
    auto items = CanvasItems(engine().lastFrame());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].item->texture, tex);
    float u0 = 1, u1 = 0;
    for (const Vertex& v : items[0].vertices) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
    }
    // The sprite spans u 0.2 .. 0.8; half of it shows.
    EXPECT_NEAR(u0, 0.2f, 1e-4f);
    // (20 + 60 * 0.5) / 100 = 0.5. If only the rectangle were cut, this would stay at 0.8 and the
    // whole sprite would be squeezed into half the width.
    EXPECT_NEAR(u1, 0.5f, 1e-4f);
}

TEST_F(CanvasDrawTest, HierarchyOrderWithinACanvasAndSortingOrderBetweenCanvases) {
    // Made first, but its canvas sorts above the other one.
    Canvas* front = Canvas::Create("front", 5);
    Image* overlay = Add<Image>(Box("overlay", front->transform(), 0, 0, 10, 10));
    Image* parent = Add<Image>(Box("parent", canvas->transform(), 0, 0, 100, 100));
    Image* sibling = Add<Image>(Box("sibling", canvas->transform(), 0, 0, 100, 100));
    // Made last, but it belongs between its parent and its parent's later sibling.
    Image* child = Add<Image>(Box("child", parent->transform(), 0, 0, 10, 10));
    Image* expected[] = {parent, child, sibling, overlay};
    // The colours serve as identities: a draw item is matched to its image by colour alone, so
    // they must all differ.
    const Color colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) expected[i]->color = colours[i];

    engine().Step();
    auto items = CanvasItems(engine().lastFrame());
    ASSERT_EQ(items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].item->color, colours[i]);
    }

    // An inactive branch draws nothing.
    parent->gameObject()->SetActive(false);
    engine().Step();
    // The child goes with its inactive parent, which leaves sibling and overlay.
    EXPECT_EQ(CanvasItems(engine().lastFrame()).size(), 2u);

    // The order follows the tree as it changes between frames: the drawing order is worked out
    // again only when the tree changes, so each kind of change must be seen.
    auto order = [&] {
        // Each call renders a new frame first, so a change made just before it is what gets
        // compared. The colours are copied out and do not depend on the frame afterwards.
        engine().Step();
        std::vector<Color> got;
        for (const Drawn& d : CanvasItems(engine().lastFrame())) got.push_back(d.item->color);
        return got;
    };
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(order(), (std::vector<Color>{colours[0], colours[1], colours[2], colours[3]})) << "shown again";
    // Detached and attached again with no frame in between, the branch returns as the last child
    // and brings its own child along.
    parent->transform()->SetParent(nullptr, false);
    parent->transform()->SetParent(canvas->transform(), false);  // now after its sibling
    EXPECT_EQ(order(), (std::vector<Color>{colours[2], colours[0], colours[1], colours[3]})) << "moved";
    Image* late = Add<Image>(Box("late", sibling->transform(), 0, 0, 10, 10));
    late->color = {1, 0, 1};
    // The new image is a child of sibling, so it comes straight after it and before the parent
    // branch, although it was made last.
    EXPECT_EQ(order(), (std::vector<Color>{colours[2], {1, 0, 1}, colours[0], colours[1], colours[3]})) << "added";
    front->sortingOrder = -5;  // the other canvas now below
    EXPECT_EQ(order(), (std::vector<Color>{colours[3], colours[2], {1, 0, 1}, colours[0], colours[1]})) << "resorted";
    front->sortingOrder = 5;
    sibling->transform()->SetParent(front->transform(), false);  // with its child, over to the other canvas
    // With front back on top, sibling joins it as the last child and so follows overlay, with late
    // still right behind it.
    EXPECT_EQ(order(), (std::vector<Color>{colours[0], colours[1], colours[3], colours[2], {1, 0, 1}}))
        << "to another canvas";
}

TEST_F(CanvasDrawTest, TextIsBoxedInItsRectangle) {
    RectTransform* rt = Box("label", canvas->transform(), 40, 600, 400, 60);
    Text* text = Add<Text>(rt);
    text->text = "Level 12";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;
    text->bold = true;
    text->color = Color::yellow();
    rt->transform()->SetLocalScale({0.5f, 0.5f, 1});  // about the bottom-left pivot
    engine().Step();
    auto items = CanvasItems(engine().lastFrame());
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& item = *items[0].item;
    EXPECT_EQ(item.kind, DrawItem::Kind::Text);
    EXPECT_EQ(item.text, "Level 12");
    // The text is placed by the centre of its scaled box: 400 x 60 at half scale is 200 x 30, so
    // the centre is (40 + 100, 600 + 15). The font size is halved as well, from 30 to 15.
    EXPECT_NEAR(item.position.x, 140, 1e-3f);
    EXPECT_NEAR(item.position.y, 615, 1e-3f);
    EXPECT_NEAR(item.box.x, 200, 1e-3f);
    EXPECT_NEAR(item.box.y, 30, 1e-3f);
    EXPECT_NEAR(item.fontSize, 15, 1e-3f);
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.color, Color::yellow());
}

TEST_F(CanvasDrawTest, ATextsShadowIsItsOwnStringBeneathItFadingWithIt) {
    RectTransform* rt = Box("label", canvas->transform(), 40, 600, 400, 60);
    Text* text = Add<Text>(rt);
    text->text = "Level: 1";
    text->fontSize = 30;
    text->shadowColor = {0.2f, 0.05f, 0.05f, 0.5f};
    text->shadowOffset = {0, -2.5f};
    rt->transform()->SetLocalScale({2, 2, 1});  // the offset grows with the text
    struct Case {
        const char* text;
        float alpha;
    };
    // The second case changes only the string and the third only the alpha, so a shadow that kept
    // either from an earlier frame would be caught.
    for (Case c : {Case{"Level: 1", 1.0f}, Case{"Level: 2", 1.0f}, Case{"Level: 2", 0.5f}}) {
        SCOPED_TRACE(std::string(c.text) + " at alpha " + std::to_string(c.alpha));
        text->text = c.text;
        text->color.a = c.alpha;
        engine().Step();
        auto items = CanvasItems(engine().lastFrame());
        ASSERT_EQ(items.size(), 2u);
        // The shadow has to come first in the frame, since later items are drawn over earlier
        // ones.
        const DrawItem &shadow = *items[0].item, &front = *items[1].item;
        EXPECT_EQ(shadow.text, c.text);
        EXPECT_EQ(front.text, c.text);
        EXPECT_NEAR(shadow.position.x, front.position.x, 1e-3f);
        // The offset of -2.5 is scaled by 2, hence 5 units lower.
        EXPECT_NEAR(shadow.position.y, front.position.y - 5, 1e-3f);
        // The two alphas multiply: 0.5 * 0.5 = 0.25 in the last case.
        EXPECT_NEAR(shadow.color.a, 0.5f * c.alpha, 1e-4f);
        EXPECT_NEAR(front.color.a, c.alpha, 1e-4f);
    }
    text->shadowColor.a = 0;
    engine().Step();
    EXPECT_EQ(CanvasItems(engine().lastFrame()).size(), 1u) << "no shadow when its alpha is 0";
}
