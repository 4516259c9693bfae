// The interface and the camera on screens of other shapes than the design's: the canvas grows
// in one direction, what is pinned to an edge stays at that edge, the design's area stays whole
// in view, and a press lands on what is shown under it.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "ui/UiTestSupport.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    Vector2 screen;  // pixels
    Vector2 canvas;  // what the canvas becomes
};
// The design is 480 x 800 (3:5).
const Shape kShapes[] = {
    {"design", {480, 800}, {480, 800}},
    {"design at 2x", {960, 1600}, {480, 800}},
    {"tall phone", {390, 844}, {480, 480.0f * 844 / 390}},
    {"tall phone, pixels", {1170, 2532}, {480, 480.0f * 2532 / 1170}},
    {"squarer window", {600, 800}, {600, 800}},
    {"landscape", {800, 480}, {800.0f * 800 / 480, 800}},
};
// Beyond these the canvas stops growing; the window platform letterboxes what is left.
const Shape kExtremes[] = {
    {"taller than any phone", {300, 1000}, {480, 1200}},  // held at 0.4
    {"wider than any phone", {3000, 500}, {1920, 800}},   // held at 2.4
};

TEST(CanvasFor, GrowsTheDesignInOneDirectionToTheScreenShape) {
    std::vector<Shape> all(std::begin(kShapes), std::end(kShapes));
    all.insert(all.end(), std::begin(kExtremes), std::end(kExtremes));
    for (const Shape& s : all) {
        Vector2 c = CanvasFor(s.screen);
        EXPECT_NEAR(c.x, s.canvas.x, 0.01f) << s.name;
        EXPECT_NEAR(c.y, s.canvas.y, 0.01f) << s.name;
    }
    EXPECT_EQ(CanvasFor({0, 800}), Vector2(480, 800)) << "no screen yet: the design";
}

class ScreenShapeTest : public uitest::UiTest {
protected:
    // One rectangle pinned to each corner (36 x 20, 10 units in), one across the whole canvas.
    void BuildHud() {
        Canvas* canvas = Canvas::Create("Hud");
        Transform* root = canvas->transform();
        struct Corner {
            const char* name;
            Vector2 anchor, at;
        };
        const Corner corners[] = {{"TopLeft", {0, 1}, {10, -10}},
                                  {"TopRight", {1, 1}, {-10, -10}},
                                  {"BottomLeft", {0, 0}, {10, 10}},
                                  {"BottomRight", {1, 0}, {-10, 10}}};
        for (const Corner& c : corners) {
            RectTransform* rt = RectTransform::Create(c.name, root);
            rt->SetAnchors(c.anchor, c.anchor);
            rt->SetPivot(c.anchor);
            rt->SetSizeDelta({36, 20});
            rt->SetAnchoredPosition(c.at);
        }
        RectTransform* cover = RectTransform::Create("Cover", root);
        cover->Stretch();
    }
    static Rect RectOf(const char* name) { return GameObject::Find(name)->GetComponent<RectTransform>()->worldRect(); }
};

TEST_F(ScreenShapeTest, EdgesFollowTheScreenWhenItChangesShape) {
    BuildHud();
    for (const Shape& s : kShapes) {
        platform().SetScreenSize(s.screen);
        engine().Step();
        const Vector2 c = CanvasSize();
        ASSERT_NEAR(c.x, s.canvas.x, 0.01f) << s.name;
        ASSERT_NEAR(c.y, s.canvas.y, 0.01f) << s.name;
        uitest::ExpectRect(RectOf("TopLeft"), 10, c.y - 30, 36, 20);
        uitest::ExpectRect(RectOf("TopRight"), c.x - 46, c.y - 30, 36, 20);
        uitest::ExpectRect(RectOf("BottomLeft"), 10, 10, 36, 20);
        uitest::ExpectRect(RectOf("BottomRight"), c.x - 46, 10, 36, 20);
        uitest::ExpectRect(RectOf("Cover"), 0, 0, c.x, c.y);
    }
}

TEST_F(ScreenShapeTest, APressLandsOnTheCornerShownUnderIt) {
    BuildHud();
    for (const Shape& s : kShapes) {
        platform().SetScreenSize(s.screen);
        engine().Step();
        // The screen pixel at the middle of the top-right box, worked out from the screen alone.
        const float unit = s.screen.y / s.canvas.y;  // pixels per canvas unit
        const float left = (s.screen.x - s.canvas.x * unit) / 2;
        const Vector2 pixel{left + (s.canvas.x - 28) * unit, (s.canvas.y - 20) * unit};
        const Vector2 at = Canvas::ScreenToCanvas(pixel);
        EXPECT_TRUE(RectOf("TopRight").Contains(at)) << s.name << ": " << at.x << "," << at.y;
        EXPECT_FALSE(RectOf("TopLeft").Contains(at)) << s.name;
        EXPECT_NEAR(Canvas::CanvasToScreen(at).x, pixel.x, 0.01f) << s.name;
    }
}

TEST_F(ScreenShapeTest, TheCameraKeepsTheDesignAreaWholeInView) {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = 4;  // the design shows 4.8 x 8 units
    for (const Shape& s : kShapes) {
        platform().SetScreenSize(s.screen);
        engine().Step();
        const Vector3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 0});
        const Vector3 topRight = cam->ScreenToWorldPoint({s.screen.x, s.screen.y, 0});
        // What the screen shows, in world units, has the canvas's size at 100 units a unit.
        EXPECT_NEAR(topRight.x - bottomLeft.x, s.canvas.x / 100, 1e-3f) << s.name;
        EXPECT_NEAR(topRight.y - bottomLeft.y, s.canvas.y / 100, 1e-3f) << s.name;
        EXPECT_LE(bottomLeft.x, -2.4f + 1e-4f) << s.name;
        EXPECT_LE(bottomLeft.y, -4.0f + 1e-4f) << s.name;
        EXPECT_FLOAT_EQ(cam->designHalfWidth(), 2.4f) << s.name << ": the play field's width";
        const Vector3 back = cam->WorldToScreenPoint({2.4f, 4.0f, 0});
        const Vector3 there = cam->ScreenToWorldPoint({back.x, back.y, 0});
        EXPECT_NEAR(there.x, 2.4f, 1e-3f) << s.name;
        EXPECT_NEAR(there.y, 4.0f, 1e-3f) << s.name;
    }
}

}  // namespace
