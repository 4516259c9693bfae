// Pointer handling: which control a press lands on, when a click fires, the looks of a held or
// unusable button, and how screen pixels map onto the canvas.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "ui/UiTestSupport.h"

using namespace engine;

namespace {

enum class Via { Mouse, Touch };

struct ClickCounter {
    int clicks = 0;
    void Attach(Button* b) {
        b->onClick.AddListener([this] { ++clicks; });
    }
};

}  // namespace

class PointerTest : public uitest::UiTest {
protected:
    explicit PointerTest(Vector2 screen = {480, 800}) : UiTest(screen) {
        GameObject::Create("events")->AddComponent<EventSystem>();
    }
    Canvas* canvas = Canvas::Create("canvas");

    Button* MakeButton(const std::string& name, Transform* parent, float x, float y, float w = 100, float h = 50) {
        RectTransform* rt = Box(name, parent, x, y, w, h);
        Add<Image>(rt);
        return Add<Button>(rt);
    }
    void Down(Via via, Vector2 p) { via == Via::Mouse ? platform().MouseDown(p) : platform().TouchDown(3, p); }
    void MoveTo(Via via, Vector2 p) { via == Via::Mouse ? platform().MouseMove(p) : platform().TouchMove(3, p); }
    void Up(Via via, Vector2 p) { via == Via::Mouse ? platform().MouseUp(p) : platform().TouchUp(3, p); }
    void Tap(Vector2 p, Via via = Via::Mouse) {
        Down(via, p);
        engine().Step();
        Up(via, p);
        engine().Step();
    }
};

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameUsableButton) {
    struct Case {
        const char* what;
        Via via;
        Vector2 press, release;
        bool interactable;
        int clicksA, clicksB;
    };
    // Button A covers (100..200, 100..150), button B (300..400, 100..150).
    const Case cases[] = {
        {"mouse, on and on", Via::Mouse, {150, 120}, {160, 130}, true, 1, 0},
        {"touch, on and on", Via::Touch, {150, 120}, {160, 130}, true, 1, 0},
        {"released elsewhere", Via::Mouse, {150, 120}, {150, 300}, true, 0, 0},
        {"pressed elsewhere, released on it", Via::Touch, {150, 300}, {150, 120}, true, 0, 0},
        {"pressed on one, released on the other", Via::Mouse, {150, 120}, {350, 120}, true, 0, 0},
        {"not interactable", Via::Mouse, {150, 120}, {150, 120}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button* a = MakeButton("a", canvas->transform(), 100, 100);
        Button* b = MakeButton("b", canvas->transform(), 300, 100);
        a->interactable = c.interactable;
        ClickCounter ca, cb;
        ca.Attach(a);
        cb.Attach(b);
        Down(c.via, c.press);
        engine().Step();
        MoveTo(c.via, c.release);
        engine().Step();
        Up(c.via, c.release);
        engine().Step();
        EXPECT_EQ(ca.clicks, c.clicksA);
        EXPECT_EQ(cb.clicks, c.clicksB);
        GameObject::Destroy(a->gameObject());
        GameObject::Destroy(b->gameObject());
        engine().Step();
    }
}

TEST_F(PointerTest, ATapWithinOneFrameStillClicks) {
    Button* b = MakeButton("b", canvas->transform(), 100, 100);
    ClickCounter c;
    c.Attach(b);
    // The input holds each release back for the frame after its press.
    platform().TouchDown(1, {150, 120});
    platform().TouchUp(1, {150, 120});
    engine().Step();
    engine().Step();
    EXPECT_EQ(c.clicks, 1);
    platform().MouseDown({150, 120});
    platform().MouseUp({150, 120});
    engine().Step();
    engine().Step();
    EXPECT_EQ(c.clicks, 2);
}

TEST_F(PointerTest, TheTopmostTargetTakesThePress) {
    Canvas* upper = Canvas::Create("upper", 10);
    Button* low = MakeButton("low", canvas->transform(), 100, 100);
    Button* high = MakeButton("high", canvas->transform(), 100, 100);  // later sibling: drawn over low
    Button* top = MakeButton("top", upper->transform(), 100, 100);     // higher canvas
    ClickCounter cl, ch, ct;
    cl.Attach(low);
    ch.Attach(high);
    ct.Attach(top);
    const Vector2 p{150, 120};

    Tap(p);
    EXPECT_EQ(ct.clicks, 1);
    EXPECT_EQ(ch.clicks + cl.clicks, 0);

    // Hidden objects are not hit; neither are graphics that let pointers through.
    top->gameObject()->SetActive(false);
    Tap(p);
    EXPECT_EQ(ch.clicks, 1);
    high->GetComponent<Image>()->raycastTarget = false;
    Tap(p);
    EXPECT_EQ(cl.clicks, 1);

    // A plain panel over a button swallows the press: nothing beneath it is clicked.
    RectTransform* panel = Box("panel", canvas->transform(), 0, 0, 480, 800);
    Add<Image>(panel);
    Tap(p);
    EXPECT_EQ(cl.clicks, 1);
    EXPECT_EQ(ch.clicks, 1);

    // A press on a child of a button belongs to the button.
    panel->gameObject()->SetActive(false);
    Add<Image>(Box("icon", low->transform(), 10, 10, 20, 20));
    Tap({115, 115});
    EXPECT_EQ(cl.clicks, 2);
}

TEST_F(PointerTest, ButtonTintShowsHeldAndUnusableStates) {
    Button* b = MakeButton("b", canvas->transform(), 100, 100);
    Image* look = b->GetComponent<Image>();
    look->color = Color(1, 0, 0, 1);
    engine().Step();
    EXPECT_EQ(look->tint(), b->normalColor);

    platform().MouseDown({150, 120});
    engine().Step();
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(look->tint(), b->pressedColor);
    EXPECT_EQ(look->drawColor(), look->color * b->pressedColor);  // the graphic's own colour is kept
    platform().MouseUp({150, 120});
    engine().Step();
    EXPECT_EQ(look->tint(), b->normalColor);

    b->interactable = false;
    engine().Step();
    EXPECT_EQ(look->tint(), b->disabledColor);
    platform().MouseDown({150, 120});
    engine().Step();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(look->tint(), b->disabledColor);
}

namespace {
// Stands in for gameplay: reads, after the event system, whether the pointer belongs to the UI.
struct OverUiProbe : Behaviour {
    std::vector<bool> seen;
    void Update() override {
        if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0)) seen.push_back(EventSystem::IsPointerOverUI());
    }
};
}  // namespace

TEST_F(PointerTest, GameplayCanTellTouchesOnTheInterfaceApart) {
    Button* close = MakeButton("close", canvas->transform(), 100, 100);
    // The button hides itself when clicked, as a dialog's close button does.
    close->onClick.AddListener([close] { close->gameObject()->SetActive(false); });
    auto* probe = GameObject::Create("probe")->AddComponent<OverUiProbe>();

    Tap({150, 120});
    Tap({150, 120});  // the button is gone now: this one is the game's
    Tap({400, 600});
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(PointerTest, AThrowingListenerIsReportedAndTheNextClickWorks) {
    Button* b = MakeButton("b", canvas->transform(), 100, 100);
    int calls = 0;
    b->onClick.AddListener([&] {
        if (++calls == 1) throw std::runtime_error("boom");
    });
    LogCapture log;
    Tap({150, 120});
    EXPECT_TRUE(log.contains("boom"));
    Tap({150, 120});
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(b->isPressed());
}

// A screen wider than the design's shape: the canvas matches its height and grows to its width.
class WideScreenPointerTest : public PointerTest {
protected:
    WideScreenPointerTest() : PointerTest({1000, 1600}) {}
};

TEST_F(WideScreenPointerTest, ScreenPixelsMapOntoTheWidenedCanvas) {
    EXPECT_EQ(CanvasSize(), Vector2(500, 800));
    EXPECT_NEAR(Canvas::ScreenToCanvas({500, 800}).x, 250, 1e-3f);
    EXPECT_NEAR(Canvas::ScreenToCanvas({500, 800}).y, 400, 1e-3f);
    Button* b = MakeButton("b", canvas->transform(), 0, 0, 100, 50);
    ClickCounter c;
    c.Attach(b);
    // Canvas (50, 25) is screen (50 * 2, 25 * 2): no bar to the left any more.
    Tap({100, 50});
    EXPECT_EQ(c.clicks, 1);
    Tap({10, 50});  // where a bar stood when the canvas kept the design's shape
    EXPECT_EQ(c.clicks, 2);
    Tap({210, 50});  // just right of the button
    EXPECT_EQ(c.clicks, 2);
}
