// The game scene on phones and windows of other shapes than 3:5: the play field keeps its size
// and proportions, the backdrop covers all that is seen, the HUD stays at the screen's edges, and
// a press aims where it is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "board/BoardTestSupport.h"
#include "content/GameScene.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "game/board/Bubble.h"
#include "game/gameplay/ArrowController.h"

using boardtest::GameSceneTest;
using engine::Vector2;
using engine::Vector3;

namespace {

struct Shape {
    const char* name;
    Vector2 screen;
};
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name << " " << s.screen.x << "x" << s.screen.y;
}

class ScreenShapesTest : public GameSceneTest, public ::testing::WithParamInterface<Shape> {
protected:
    ScreenShapesTest() : GameSceneTest(GetParam().screen) {}

    // Half the seen height, from the screen's shape alone: the design's 3:5 view, grown upwards on
    // a screen taller than that.
    static float SeenHalfHeight(Vector2 screen) {
        const float designWidth = GameScene::VIEW_HALF_HEIGHT * 2 * 0.6f;
        return std::max(GameScene::VIEW_HALF_HEIGHT, designWidth / (screen.x / screen.y) / 2);
    }
    // The screen pixel (origin bottom left) that shows a world point.
    Vector2 PixelOf(Vector3 world) {
        const Vector2 s = GetParam().screen;
        const float unit = s.y / (2 * SeenHalfHeight(s));  // pixels per world unit
        const Vector3 c = CameraPosition();
        return {s.x / 2 + (world.x - c.x) * unit, s.y / 2 + (world.y - c.y) * unit};
    }
};

TEST_P(ScreenShapesTest, ThePlayFieldKeepsItsProportions) {
    Open("TwoColours.xml");
    PlayReady();
    // Nine bubbles and a half across, as on the design's screen.
    const float fieldHalfWidth = GameScene::VIEW_HALF_HEIGHT * 0.6f;
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, (2 * fieldHalfWidth - 0.1f) / 9.5f);
    EXPECT_NEAR(IBubbleBoard::Field.RightWall, -IBubbleBoard::Field.LeftWall, 1e-5f);
    EXPECT_GT(IBubbleBoard::Field.RightWall, fieldHalfWidth - 0.11f);
    EXPECT_LT(IBubbleBoard::Field.RightWall, fieldHalfWidth);
}

TEST_P(ScreenShapesTest, TheBackdropCoversTheScreenAndTheHudHoldsItsEdges) {
    Open("TwoColours.xml");
    PlayReady();
    const Vector2 s = GetParam().screen;
    engine::Camera* cam = engine::Camera::main();
    const Vector3 low = cam->ScreenToWorldPoint({0, 0, 0}), high = cam->ScreenToWorldPoint({s.x, s.y, 0});
    EXPECT_NEAR(high.y - low.y, 2 * SeenHalfHeight(s), 1e-3f);

    auto* back = engine::GameObject::Find("Backdrop")->GetComponent<engine::SpriteRenderer>();
    const Vector3 scale = back->transform()->lossyScale();
    const Vector3 at = back->transform()->position();
    EXPECT_LE(at.x - back->size.x * scale.x / 2, low.x);
    EXPECT_GE(at.x + back->size.x * scale.x / 2, high.x);
    EXPECT_LE(at.y - back->size.y * scale.y / 2, low.y);
    EXPECT_GE(at.y + back->size.y * scale.y / 2, high.y);

    const Vector2 canvas = engine::CanvasSize();
    EXPECT_NEAR(canvas.x / canvas.y, s.x / s.y, 1e-3f) << "the canvas has the screen's shape";
    const engine::Rect score = engine::GameObject::Find("Score")->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_NEAR(score.xMin(), 14, 1e-3f);
    EXPECT_NEAR(score.yMax(), canvas.y - 12, 1e-3f);
    const engine::Rect bar =
        engine::GameObject::Find("StarBarFrame")->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_NEAR(bar.xMax(), canvas.x - 14, 1e-3f);
    EXPECT_NEAR(bar.yMax(), canvas.y - 20, 1e-3f);
}

TEST_P(ScreenShapesTest, APressAimsAtThePointShownUnderIt) {
    Open("TwoColours.xml");
    PlayReady();
    ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
    const Vector3 launcher = gc->sceneParts().LoadedPosition->position();
    for (float degrees : {60.0f, 90.0f, 130.0f}) {
        const float a = degrees * engine::kDeg2Rad;
        const Vector2 pixel = PixelOf(launcher + Vector3(std::cos(a), std::sin(a), 0) * 2.0f);
        platform().MouseDown(pixel);
        engine.Step();
        ASSERT_TRUE(gc->usingArrow()) << degrees;
        const float angle = gc->sceneParts()._shootArrow->transform()->eulerZ();
        EXPECT_NEAR(std::remainder(angle - degrees, 360.0f), 0.0f, 0.05f) << degrees;
        platform().MouseMove(PixelOf(launcher + Vector3(1.6f, -0.5f, 0)));  // away: no shot
        platform().MouseUp(PixelOf(launcher + Vector3(1.6f, -0.5f, 0)));
        engine.Step();
    }
}

const Shape kShapes[] = {
    {"Design", {480, 800}},      {"TallPhone", {390, 844}},     {"TallPhoneAt3x", {1170, 2532}},
    {"NarrowPhone", {360, 800}}, {"SquarerWindow", {600, 800}}, {"Landscape", {800, 480}},
};
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
