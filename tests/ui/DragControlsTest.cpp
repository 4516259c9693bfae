// Controls driven by dragging: the slider's value under the pointer, and the scroll view's
// follow, glide and hard stop at the ends of its content.
#include <gtest/gtest.h>

#include <functional>

#include <vector>

#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "ui/UiTestSupport.h"

using namespace engine;

class DragControlsTest : public uitest::UiTest {
protected:
    DragControlsTest() { GameObject::Create("events")->AddComponent<EventSystem>(); }
    Canvas* canvas = Canvas::Create("canvas");

    // Presses at from, moves in equal steps over the given frames, and lifts at to.
    void Drag(Vector2 from, Vector2 to, int frames, bool release = true) {
        platform().MouseDown(from);
        engine().Step();
        for (int i = 1; i <= frames; ++i) {
            platform().MouseMove(from + (to - from) * (float(i) / float(frames)));
            engine().Step();
        }
        if (!release) return;
        platform().MouseUp(to);
        engine().Step();
    }
};

// ---- slider ----

class SliderTest : public DragControlsTest {
protected:
    // Track from x = 100 to 300 at y 400..420; a 20-unit handle; values 0 to 20.
    SliderTest() {
        RectTransform* root = Box("slider", canvas->transform(), 100, 400, 200, 20);
        Add<Image>(root);
        slider = Add<Slider>(root);
        RectTransform* fill = RectTransform::Create("fill", root->transform());
        fill->SetAnchors({0, 0}, {0, 1});
        fill->SetPivot({0, 0.5f});
        fill->SetSizeDelta({0, 0});
        fill->SetAnchoredPosition({0, 0});
        RectTransform* handle = RectTransform::Create("handle", root->transform());
        handle->SetSizeDelta({20, 0});
        handle->SetAnchors({0, 0}, {0, 1});
        Add<Image>(handle);
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetRange(0, 20);
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, PressOnTheTrackJumpsAndDraggingFollows) {
    platform().MouseDown({150, 410});
    engine().Step();
    EXPECT_FLOAT_EQ(slider->value(), 5);
    platform().MouseMove({250, 410});
    engine().Step();
    EXPECT_FLOAT_EQ(slider->value(), 15);
    platform().MouseMove({900, 410});  // far past the end
    engine().Step();
    EXPECT_FLOAT_EQ(slider->value(), 20);
    platform().MouseUp({900, 410});
    engine().Step();
    EXPECT_EQ(heard, (std::vector<float>{5, 15, 20}));
    // The fill reaches the handle, and the handle sits at the value.
    EXPECT_NEAR(slider->fillRect->worldRect().xMax(), 300, 1e-3f);
    EXPECT_NEAR(slider->handleRect->worldRect().center().x, 300, 1e-3f);
}

TEST_F(SliderTest, TakingTheHandleDoesNotMakeItJump) {
    slider->SetValue(10);  // handle centred at x = 200
    heard.clear();
    Drag({205, 410}, {255, 410}, 5);
    EXPECT_FLOAT_EQ(slider->value(), 15);
    EXPECT_NEAR(slider->handleRect->worldRect().center().x, 250, 1e-3f);
}

TEST_F(SliderTest, ValuesAreClampedRoundedAndLockedWhenUnusable) {
    slider->wholeNumbers = true;
    slider->SetValue(7.6f);
    EXPECT_FLOAT_EQ(slider->value(), 8);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->SetValueWithoutNotify(12);
    EXPECT_EQ(heard, (std::vector<float>{8, 0}));
    EXPECT_NEAR(slider->fillRect->worldRect().width, 120, 1e-3f);

    slider->interactable = false;
    Drag({120, 410}, {280, 410}, 4);
    EXPECT_FLOAT_EQ(slider->value(), 12);
}

// ---- scroll view ----

class ScrollViewTest : public DragControlsTest {
protected:
    // A full-screen viewport over content 2000 tall hanging from its top: it scrolls 1200 units.
    ScrollViewTest() {
        RectTransform* view = Box("view", canvas->transform(), 0, 0, 480, 800);
        Add<Image>(view);
        scroll = Add<ScrollRect>(view);
        content = RectTransform::Create("content", view->transform());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 2000});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
    }
    float y() const { return content->anchoredPosition().y; }
    // Steps until the content stops (at most max frames), recording the highest and lowest place.
    void Settle(int max = 600) {
        for (int i = 0; i < max && (scroll->velocity().y != 0 || i == 0); ++i) {
            engine().Step();
            highest = std::max(highest, y());
            lowest = std::min(lowest, y());
        }
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    float highest = -1e9f, lowest = 1e9f;
};

TEST_F(ScrollViewTest, ContentFollowsTheFingerThenGlidesToAStop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    Drag({240, 300}, {240, 500}, 10, false);
    EXPECT_NEAR(y(), 200, 1e-3f);  // exactly under the finger, threshold included
    platform().MouseUp({240, 500});
    engine().Step();
    float atRelease = y();
    Settle();
    EXPECT_EQ(scroll->velocity().y, 0);
    // It went on in the same direction, less far than it was dragged at that speed for a second.
    EXPECT_GT(y(), atRelease + 100);
    EXPECT_LT(y(), atRelease + 1200);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - y() / 1200, 1e-4f);
}

TEST_F(ScrollViewTest, AHeldStillFingerLeavesNoGlide) {
    Drag({240, 300}, {240, 500}, 10, false);
    for (int i = 0; i < 60; ++i) engine().Step();  // held for a second without moving
    platform().MouseUp({240, 500});
    engine().Step();
    Settle();
    EXPECT_NEAR(y(), 200, 2);
}

TEST_F(ScrollViewTest, ClampedContentNeverLeavesTheViewport) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Pulling the top of the content down from the start: it stays put.
    Drag({240, 700}, {240, 300}, 5, false);
    EXPECT_NEAR(y(), 0, 1e-3f);
    platform().MouseUp({240, 300});
    engine().Step();
    Settle();
    EXPECT_NEAR(y(), 0, 1e-3f);

    // A hard fling towards the bottom end stops there, without passing it.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(y(), 600, 1e-3f);
    Drag({240, 100}, {240, 700}, 6);
    Settle();
    EXPECT_LE(highest, 1200 + 1e-3f);
    EXPECT_NEAR(y(), 1200, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(ScrollViewTest, ElasticContentStretchesPastAnEdgeAndSpringsBack) {
    // Pulled 400 down past the top: it follows, but less than the finger, and never leaves the view.
    Drag({240, 700}, {240, 300}, 5, false);
    EXPECT_LT(y(), -20);
    EXPECT_GT(y(), -400 * 0.6f);
    platform().MouseUp({240, 300});
    for (int i = 0; i < 60; ++i) engine().Step();
    EXPECT_NEAR(y(), 0, 0.5f) << "back at the edge within a second";

    // A hard fling towards the bottom end overshoots a little and settles on the end.
    scroll->SetVerticalNormalizedPosition(0.5f);
    Drag({240, 100}, {240, 700}, 6);
    for (int i = 0; i < 240; ++i) {
        engine().Step();
        highest = std::max(highest, y());
    }
    EXPECT_LT(highest, 1200 + 200);
    EXPECT_NEAR(y(), 1200, 0.5f);
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollViewTest, TheWheelAndTheKeysScrollWithinTheEnds) {
    struct Case {
        const char* what;
        float start;
        std::function<void()> input;
        float expected;
    };
    auto key = [this](Key k) {
        return [this, k] {
            platform().KeyDown(k);
            platform().KeyUp(k);
        };
    };
    auto wheel = [this](float notches) {
        return [this, notches] {
            platform().MouseMove({240, 400});
            platform().Wheel(notches);
        };
    };
    const Case cases[] = {
        {"wheel down two notches", 0, wheel(-2), 2 * 60},
        {"wheel up a touchpad's half notch", 300, wheel(0.5f), 300 - 30},
        {"wheel up past the top stops at the top", 50, wheel(3), 0},
        {"arrow down", 0, key(Key::Down), 80},
        {"arrow up", 500, key(Key::Up), 420},
        {"page down", 0, key(Key::PageDown), 720},
        {"page down past the end stops at the end", 1000, key(Key::PageDown), 1200},
        {"page up", 1000, key(Key::PageUp), 280},
        {"home", 900, key(Key::Home), 0},
        {"end", 100, key(Key::End), 1200},
    };
    for (const Case& c : cases) {
        content->SetAnchoredPosition({0, c.start});
        engine().Step();
        c.input();
        engine().Step();
        EXPECT_NEAR(y(), c.expected, 1e-3f) << c.what;
        Settle();
        EXPECT_NEAR(y(), c.expected, 1e-3f) << c.what << ": no glide after";
    }

    // Off, the view takes neither.
    content->SetAnchoredPosition({0, 0});
    scroll->SetEnabled(false);
    key(Key::PageDown)();
    wheel(-2)();
    engine().Step();
    EXPECT_NEAR(y(), 0, 1e-3f);
}

TEST_F(ScrollViewTest, AButtonInsideScrollsWhenDraggedAndClicksWhenTapped) {
    RectTransform* rt = Box("level", content->transform(), 190, 1000, 100, 100);  // content bottom-left origin
    Add<Image>(rt);
    auto* button = Add<Button>(rt);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Vector2 onButton = rt->worldRect().center();

    Drag(onButton, onButton + Vector2{0, 150}, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(y(), 149);
    Settle();

    onButton = rt->worldRect().center();
    Drag(onButton, onButton + Vector2{0, 4}, 2);  // a wobble under the drag threshold
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ASwitchedOffScrollViewIgnoresDrags) {
    scroll->SetEnabled(false);
    Drag({240, 300}, {240, 600}, 10);
    Settle();
    EXPECT_NEAR(y(), 0, 1e-3f);
    scroll->SetEnabled(true);
    Drag({240, 300}, {240, 600}, 10);
    EXPECT_GT(y(), 299);
}
