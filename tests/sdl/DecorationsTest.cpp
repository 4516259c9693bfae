// The first behaviours that use the renderer: the frame-rate readout, the aspect scaler and the
// sorting-order setter.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/motion/FPSDisplay.h"
#include "game/motion/LayerRender.h"
#include "game/motion/MultiResolution.h"

using namespace engine;

namespace {

TEST(FPSDisplay, ReadoutTextAndColourFollowTheFrameRate) {
    struct Case {
        float frameTime, timeScale;
        const char* text;
        Color color;
    };
    // The expected text is one over the frame time, with two decimals; the three speeds cover the
    // three colours.
    const Case cases[] = {
        {1.0f / 8, 1, "8.00 FPS", Color::red()},
        {1.0f / 25, 1, "25.00 FPS", Color::yellow()},
        {1.0f / 60, 1, "60.00 FPS", Color::green()},
        {1.0f / 60, 0.5f, "60.00 FPS", Color::green()},  // slow motion is not a low frame rate
    };
    for (const Case& c : cases) {
        Engine engine;
        Time::SetTimeScale(c.timeScale);
        Canvas* canvas = Canvas::Create("Canvas");
        auto* text = RectTransform::Create("FPS", canvas->transform())->gameObject()->AddComponent<Text>();
        text->text = "before";
        auto* fps = text->gameObject()->AddComponent<FPSDisplay>();
        // Even the longest frame here, 1/8 of a second, is well short of the half second, so one
        // step must leave the text alone.
        engine.Step(c.frameTime);
        EXPECT_EQ(text->text, "before") << "nothing shown before the first half second";
        // Stops on the very step that changes the text, which the checks of the counters below
        // rely on. At 1/60 that takes about 30 steps; the limit of 200 keeps a readout that stays
        // unchanged from looping forever.
        for (int i = 0; i < 200 && text->text == "before"; ++i) engine.Step(c.frameTime);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color) << c.text;
        // Showing a reading also starts the next interval: no frames counted and the full time
        // left.
        EXPECT_EQ(fps->frames, 0);
        EXPECT_FLOAT_EQ(fps->timeleft, fps->updateInterval);
    }
}

TEST(FPSDisplay, WritesAWorldTextMeshWhenThereIsNoInterfaceText) {
    Engine engine;
    auto* mesh = GameObject::Create("FPS")->AddComponent<TextMesh>();
    mesh->gameObject()->AddComponent<FPSDisplay>();
    // At 60 frames a second, 31 steps last about 0.517 seconds, just past the half second.
    for (int i = 0; i < 31; ++i) engine.Step();
    EXPECT_EQ(mesh->text, "60.00 FPS");
    EXPECT_EQ(mesh->color, Color::green());
}

TEST(MultiResolution, CoversTheScreenShapeAndFollowsItsChanges) {
    // Wider than the design: stretched across by the screen's width over the design's at that
    // height. Taller: the view keeps the design's width and grows upwards, and so does the object.
    struct Case {
        Vector2 screen;
        float across, up;
    };
    // The design is 480 x 800, a width of 0.6 of the height. At height 480 it would be 288 wide,
    // so 800 x 480 stretches by 800 / 288. At width 1080 it would be 1800 high, so 1920 gives 1920
    // / 1800, the same as 1152 / 1080.
    const Case cases[] = {
        {{480, 800}, 1.0f, 1.0f},
        {{960, 1600}, 1.0f, 1.0f},
        {{600, 800}, 1.25f, 1.0f},
        {{800, 480}, 800.0f / 288.0f, 1.0f},
        {{1080, 1920}, 1.0f, 1152.0f / 1080.0f},
        {{390, 844}, 1.0f, 844.0f * 0.6f / 390.0f},
    };
    for (const Case& c : cases) {
        auto platform = std::make_unique<HeadlessPlatform>(Vector2{480, 800});
        // The engine takes ownership of the platform; this plain pointer, valid while the engine
        // lives, is kept to resize the screen later.
        HeadlessPlatform* screen = platform.get();
        Engine engine(std::move(platform));
        GameObject* go = GameObject::Create("Layer");
        // A scale other than one shows that the factors multiply the object's own scale: for 600 x
        // 800, x goes from 2 to 2.5 and y stays 3.
        go->transform().SetLocalScale({2, 3, 1});
        auto* fit = go->AddComponent<MultiResolution>();
        engine.Step();
        EXPECT_FLOAT_EQ(fit->percentScale, 1.0f);
        // A window given another shape while the scene runs.
        screen->SetScreenSize(c.screen);
        engine.Step();
        Vector3 s = go->transform().localScale();
        EXPECT_NEAR(s.x, 2 * c.across, 1e-4f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(s.y, 3 * c.up, 1e-4f) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(s.z, 1);
    }
}

TEST(LayerRender, SetsTheSortingOrderOfAnyRenderer) {
    Engine engine;
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    auto* mesh = GameObject::Create("Mesh")->AddComponent<TextMesh>();
    auto* a = sprite->gameObject()->AddComponent<LayerRender>();
    auto* b = mesh->gameObject()->AddComponent<LayerRender>();
    b->sortingOrder = -3;
    // An object with no renderer at all: the step below has to get past it.
    GameObject::Create("Nothing")->AddComponent<LayerRender>();
    // 20 is the component's own default; b was given -3 before the step that applies it.
    EXPECT_EQ(a->sortingOrder, 20);
    engine.Step();
    EXPECT_EQ(sprite->sortingOrder, 20);
    EXPECT_EQ(mesh->sortingOrder, -3);
}

}  // namespace
