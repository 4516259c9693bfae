// The demo scene: six distinct bubble colours, and its button answers a click.
#include <gtest/gtest.h>

#include <set>

#include "content/Art.h"
#include "content/DemoController.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// Checks the generated bubble art pixel by pixel, then loads the demo scene on a headless platform
// and clicks in it with simulated mouse events. Events go in through the platform and take effect
// in the engine step that follows, so press and release are each followed by a step.
TEST(DemoScene, BubblesComeInSixClearlyDistinctColours) {
    std::set<uint32_t> centres;
    for (int i = 0; i < Art::kBubbleColors; ++i) {
        const TextureData* t = Textures::Get(Art::Bubble(i));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixels[0] >> 24, 0u) << "corners are transparent";
        uint32_t c = t->pixels[(t->height / 2) * t->width + t->width / 2];
        EXPECT_EQ(c >> 24, 255u) << "the middle is opaque";
        // Keeps the top two bits of each channel, so 0xC0 and 0xFF count as the same and two
        // colours differ only if a channel falls in another quarter of its range.
        centres.insert(c & 0xC0C0C0);  // a coarse colour class
    }
    EXPECT_EQ(centres.size(), 6u);
}

TEST(DemoScene, ClickingTheButtonShufflesTheBubbles) {
    auto owned = std::make_unique<HeadlessPlatform>();
    // The engine takes ownership below, so this pointer is good only while the engine lives.
    HeadlessPlatform* platform = owned.get();
    Engine engine(std::move(owned));
    RegisterScenes(engine.scenes());
    engine.scenes().LoadNow("Demo");
    engine.Step();
    auto* demo = GameObject::Find("Demo")->GetComponent<DemoController>();
    ASSERT_TRUE(demo);
    ASSERT_FALSE(demo->bubbles.empty());

    platform->MouseDown({240, 300});  // on the board, not the button
    engine.Step();
    platform->MouseUp({240, 300});
    engine.Step();
    EXPECT_EQ(demo->shuffles, 0);

    platform->MouseDown({240, 105});
    engine.Step();
    platform->MouseUp({240, 105});
    engine.Step();
    EXPECT_EQ(demo->shuffles, 1);
    EXPECT_EQ(demo->caption->text, "Shuffled 1 time");
}

}  // namespace
