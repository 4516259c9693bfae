// Anchored rectangles: how anchors, pivot, size and position place a rectangle inside its
// parent, and how the layout follows a parent that changes shape.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::ExpectRect;

class RectTransformTest : public uitest::UiTest {};

TEST_F(RectTransformTest, PlacementInsideTheCanvas) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect expected;  // canvas units
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {190, 375, 100, 50}},
        {"pivot at the top right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 50}, {140, 350, 100, 50}},
        {"anchored to the top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {60, 40}, {10, 740, 60, 40}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 480, 800}},
        {"stretch with a margin of 20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 440, 760}},
        {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 80}, {50, 30, 380, 80}},
        {"right half, offset", {0.5f, 0}, {1, 1}, {0, 0}, {5, 0}, {0, 0}, {245, 0, 240, 800}},
    };
    Canvas* canvas = Canvas::Create("canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = RectTransform::Create(c.what, canvas->transform());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        ExpectRect(rt->worldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchored.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchored.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsShape) {
    Canvas* canvas = Canvas::Create("canvas");
    RectTransform* panel = Box("panel", canvas->transform(), 40, 100, 400, 300);
    RectTransform* inner = RectTransform::Create("inner", panel->transform());
    inner->Stretch(10, 20, 30, 40);
    RectTransform* corner = RectTransform::Create("corner", inner->transform());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({50, 50});
    corner->SetAnchoredPosition({-5, -5});

    ExpectRect(inner->worldRect(), 50, 120, 360, 240);
    ExpectRect(corner->worldRect(), 355, 305, 50, 50);

    // The panel grows: the stretched child grows with it, the corner piece stays in its corner.
    panel->SetSizeDelta({300, 200});
    ExpectRect(inner->worldRect(), 50, 120, 260, 140);
    ExpectRect(corner->worldRect(), 255, 205, 50, 50);
    EXPECT_NEAR(corner->anchoredPosition().x, -5, 1e-3f);

    // Moving the panel carries the whole tree.
    panel->SetAnchoredPosition({0, 0});
    ExpectRect(corner->worldRect(), 215, 105, 50, 50);

    // Under another parent the stretched child takes that parent's shape.
    RectTransform* other = Box("other", canvas->transform(), 0, 0, 200, 100);
    EXPECT_NEAR(inner->rect().width, 260, 1e-3f);
    inner->transform()->SetParent(other->transform(), false);
    EXPECT_NEAR(inner->rect().width, 160, 1e-3f);
    EXPECT_NEAR(inner->rect().height, 40, 1e-3f);
}

TEST_F(RectTransformTest, TransformMovesAndScalesShowInTheRectangle) {
    Canvas* canvas = Canvas::Create("canvas");
    RectTransform* dialog = RectTransform::Create("dialog", canvas->transform());
    dialog->SetSizeDelta({200, 100});
    // A tween or a move on the transform is a move of the rectangle.
    dialog->transform()->SetLocalPosition({50, -100, 0});
    EXPECT_NEAR(dialog->anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(dialog->anchoredPosition().y, -100, 1e-3f);
    ExpectRect(dialog->worldRect(), 190, 250, 200, 100);

    // Scaled about its pivot, as a dialog opening from nothing.
    dialog->transform()->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(dialog->worldRect(), 240, 275, 100, 50);
    dialog->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(dialog->ContainsCanvasPoint({290, 300}));
    dialog->transform()->SetLocalScale({1, 1, 1});
    EXPECT_TRUE(dialog->ContainsCanvasPoint({290, 300}));
    EXPECT_FALSE(dialog->ContainsCanvasPoint({189, 300}));
}

TEST_F(RectTransformTest, ChangingThePivotKeepsTheAnchoredPosition) {
    Canvas* canvas = Canvas::Create("canvas");
    RectTransform* rt = RectTransform::Create("r", canvas->transform());
    rt->SetSizeDelta({100, 100});
    rt->SetAnchoredPosition({20, 30});
    RectTransform* child = Box("child", rt->transform(), 0, 0, 10, 10);
    rt->SetPivot({0, 0});
    // The pivot point stays put; the rectangle hangs from it differently, and the child goes with it.
    ExpectRect(rt->worldRect(), 260, 430, 100, 100);
    ExpectRect(child->worldRect(), 260, 430, 10, 10);
}

// The canvas size is one setting: layout, pointer mapping and the frame handed to the platform
// all follow it, on a screen of another size; on another shape the canvas then grows to it.
class OtherCanvasSizeTest : public uitest::UiTest {
protected:
    OtherCanvasSizeTest() : uitest::UiTest({900, 1280}) { SetCanvasSize({360, 640}); }
    ~OtherCanvasSizeTest() override { SetCanvasSize(before_); }

private:
    Vector2 before_ = DesignCanvasSize();
};

TEST_F(OtherCanvasSizeTest, LayoutPointersAndTheFrameFollowTheCanvasSize) {
    Canvas* canvas = Canvas::Create("canvas");
    RectTransform* full = RectTransform::Create("full", canvas->transform());
    full->SetAnchors({0, 0}, {1, 1});
    full->SetSizeDelta({0, 0});
    ExpectRect(full->worldRect(), 0, 0, 360, 640);

    // Height matched (1280 / 640 = 2), the canvas centred across: 90 screen pixels on each side.
    Vector2 topRight = Canvas::ScreenToCanvas({810, 1280});
    EXPECT_NEAR(topRight.x, 360, 1e-3f);
    EXPECT_NEAR(topRight.y, 640, 1e-3f);
    Vector2 back = Canvas::CanvasToScreen({0, 320});
    EXPECT_NEAR(back.x, 90, 1e-3f);
    EXPECT_NEAR(back.y, 640, 1e-3f);

    // The first frame gives the canvas the screen's shape, 900:1280, at the set height.
    engine().Step();
    EXPECT_EQ(engine().lastFrame().canvasSize, Vector2(450, 640));
    ExpectRect(full->worldRect(), 0, 0, 450, 640);
    EXPECT_EQ(DesignCanvasSize(), Vector2(360, 640));
    EXPECT_EQ(HeadlessPlatform().ScreenSize(), Vector2(360, 640)) << "a headless screen is the design by default";
}
