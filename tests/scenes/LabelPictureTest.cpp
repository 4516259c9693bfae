// Labels as the player sees them, drawn offscreen: a label's shadow shows the string the label
// shows now.
#include "content/WidgetKit.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "scenes/OffscreenGameScene.h"

namespace {

using engine::Color;
using engine::Vector2;

// The picture of the whole screen, as a list of pixels.
std::vector<uint32_t> Picture(OffscreenEngine& e) {
    e.StepAndDraw();
    return e.pixels;
}

// A light backdrop (a dark shadow shows on it) with one label on it, in the middle of the screen.
engine::Text* LabelOnBackdrop(const std::string& text) {
    engine::Canvas* canvas = engine::Canvas::Create("LabelCanvas");
    engine::RectTransform* back = WidgetKit::Rect("Backdrop", canvas->transform(), {0.5f, 0.5f}, {480, 800}, {0, 0});
    WidgetKit::Picture(back, nullptr, Color(0.85f, 0.8f, 0.7f));
    return WidgetKit::Label(back->transform(), "Label", {420, 60}, {0, 0}, text, 30, Color::white(),
                            engine::TextAnchor::MiddleCenter, {0.2f, 0.05f, 0.05f, 0.9f});
}

}  // namespace

TEST(LabelPictureTest, TheShadowShowsTheStringTheLabelShowsNow) {
    struct Case {
        const char* first;
        const char* then;
    };
    // The play dialog's title, the video's countdown and status line, the purse.
    const Case cases[] = {{"Level: 1", "Level: 2"},
                          {"5", "4"},
                          {"5", ""},
                          {"Watch to the end for your reward", "Reward earned!"},
                          {"0", "1800"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.then);
        std::vector<uint32_t> changed, fresh;
        {
            OffscreenEngine e;
            engine::Text* label = LabelOnBackdrop(c.first);
            Picture(e);
            label->text = c.then;
            changed = Picture(e);
        }
        {
            OffscreenEngine e;
            LabelOnBackdrop(c.then);
            fresh = Picture(e);
        }
        ASSERT_EQ(changed.size(), fresh.size());
        size_t differ = 0;
        for (size_t i = 0; i < changed.size(); ++i) differ += changed[i] != fresh[i];
        EXPECT_EQ(differ, 0u) << "pixels where the changed label differs from a label made with its new string";
    }
}
