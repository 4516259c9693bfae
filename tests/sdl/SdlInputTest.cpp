// SDL events to the engine's input: mouse buttons and pointer in game pixels (letterbox and
// high-DPI included), fingers as small reusable ids, the back keys, and the window's own keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Input.h"
#include "engine/platform/sdl/SdlInput.h"

using namespace engine;
using K = InputEvents::Kind;

namespace {

// Builds a press or release as SDL would queue it. x and y are window points counted from the top
// left. Zeroing the union leaves the device id at 0, not SDL_TOUCH_MOUSEID, so the event counts as
// a real mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// x and y are fractions of the window, 0 to 1 from the top left, as SDL reports fingers, unlike
// the points a mouse event carries.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// SDL sends further key-down events with the repeat flag set while a key is held; passing true
// imitates one of those.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Window y grows downwards and game y upwards, so a press at y 700 in the 800-high window lands at
// 800 - 700 = 100, and a release at y 0 lands at 800.
TEST(SdlInput, MouseButtonsAndPointerInGamePixels) {
    SdlInput input;
    ScreenMapping m;  // 480 x 800 window, one pixel per point
    InputEvents out;
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700), m, out);
    input.Translate(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0), m, out);
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), m, out);
    // Four events go in and three come out: this one must leave nothing behind.
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0), m, out);
    ASSERT_EQ(out.events.size(), 3u) << "extra buttons are not game buttons";
    EXPECT_EQ(out.events[0].kind, K::MouseDown);
    EXPECT_EQ(out.events[0].id, 0);
    EXPECT_EQ(out.events[0].position, Vector2(100, 100)) << "origin at the bottom left";
    EXPECT_EQ(out.events[1].kind, K::MouseUp);
    // SDL numbers left, middle and right 1, 2 and 3, while the game's ids are left 0, right 1,
    // middle 2, so the id is not simply SDL's number less one.
    EXPECT_EQ(out.events[1].id, 1);
    EXPECT_EQ(out.events[1].position, Vector2(0, 800));
    EXPECT_EQ(out.events[2].id, 2);
}

TEST(SdlInput, PositionsFollowTheLetterboxAndHighDpi) {
    // A 600 x 800 point window on a screen of two pixels per point: the game is 960 x 1600 pixels
    // with 120-pixel bars on either side.
    ScreenMapping m;
    m.windowW = 600;
    m.windowH = 800;
    m.pixelsPerPointX = m.pixelsPerPointY = 2;
    // Fit works in screen pixels, not points: 600 x 800 points at 2 make 1200 x 1600. The scale is
    // the smaller of 1200/480 = 2.5 and 1600/800 = 2, so the game is 960 wide and the 240 left
    // over splits into two bars of 120.
    m.viewport = Letterbox::Fit(1200, 1600, 480, 800);
    struct Case {
        float x, y;
        Vector2 game;
    };
    // Each point is scaled by 2, shifted left by the 120-pixel bar and flipped in y. For x = 60
    // that is 120 - 120 = 0, and for y = 800 it is 1600 - 1600 = 0. Positions over a bar are not
    // clamped: x = 0 gives -120.
    const Case cases[] = {
        {60, 800, {0, 0}},       // bottom left of the game
        {540, 0, {960, 1600}},   // top right of the game
        {300, 400, {480, 800}},  // centre
        {0, 400, {-120, 800}},   // over the left bar: outside the game
    };
    for (const Case& c : cases) EXPECT_EQ(m.FromWindowPoint(c.x, c.y), c.game) << c.x << "," << c.y;
    // Fractions cover the whole window, bars included: half of 1200 pixels is 600, less the bar of
    // 120 is 480.
    EXPECT_EQ(m.FromNormalized(0.5f, 0.5f), Vector2(480, 800));
}

TEST(SdlInput, FingersBecomeTouchesWithSmallReusedIds) {
    SdlInput input;
    ScreenMapping m;
    InputEvents out;
    input.Translate(Finger(SDL_FINGERDOWN, 7001, 0.5f, 0.5f), m, out);
    // The first finger still holds id 0, so this one gets 1. A y of 1.0 is the bottom edge and
    // becomes 0 in the game; x is 0.25 * 480 = 120.
    input.Translate(Finger(SDL_FINGERDOWN, 9002, 0.25f, 1.0f), m, out);
    input.Translate(Finger(SDL_FINGERMOTION, 9002, 0.5f, 0.75f), m, out);
    input.Translate(Finger(SDL_FINGERUP, 7001, 0.5f, 0.5f), m, out);
    // Finger 7001 has lifted while 9002 still holds id 1, so the new finger takes the freed 0
    // rather than 2. Ids stay small however large SDL's own finger numbers are.
    input.Translate(Finger(SDL_FINGERDOWN, 5003, 0.0f, 0.0f), m, out);
    input.Translate(Finger(SDL_FINGERMOTION, 1234, 0.1f, 0.1f), m, out);  // never went down
    // Six events went in; the motion of the unknown finger gives none, since it has no id to
    // report.
    ASSERT_EQ(out.events.size(), 5u);
    EXPECT_EQ(out.events[0].kind, K::TouchDown);
    EXPECT_EQ(out.events[0].id, 0);
    EXPECT_EQ(out.events[0].position, Vector2(240, 400));
    EXPECT_EQ(out.events[1].id, 1);
    EXPECT_EQ(out.events[1].position, Vector2(120, 0));
    EXPECT_EQ(out.events[2].kind, K::TouchMove);
    EXPECT_EQ(out.events[2].id, 1);
    EXPECT_EQ(out.events[2].position, Vector2(240, 200));
    EXPECT_EQ(out.events[3].kind, K::TouchUp);
    EXPECT_EQ(out.events[3].id, 0);
    EXPECT_EQ(out.events[4].kind, K::TouchDown);
    EXPECT_EQ(out.events[4].id, 0) << "a lifted finger's id is free again";
    EXPECT_EQ(out.events[4].position, Vector2(0, 800));
}

// SDL plays the first finger as a mouse too, and reports a finger the system takes away as lifted;
// the page marks such a finger just before SDL's lift. The game reads the finger alone, and a
// marked one as cancelled.
TEST(SdlInput, FingersReachTheGameOnlyAsTouchesAndACancelStaysACancel) {
    // Builds the mouse event SDL makes up for a finger, told apart by its device id alone. Motion
    // and button events are different members of the SDL_Event union, so the device id and
    // position must be written through the member that matches the type.
    auto touchMouse = [](Uint32 type) {
        SDL_Event e = type == SDL_MOUSEMOTION ? SDL_Event{} : MouseButton(type, SDL_BUTTON_LEFT, 240, 400);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = SDL_TOUCH_MOUSEID;
            e.motion.x = 240;
            e.motion.y = 400;
        } else {
            e.button.which = SDL_TOUCH_MOUSEID;
        }
        return e;
    };
    // All real touches here use finger 41. The cancel for 42 names a finger that is not down and
    // must not affect 41.
    const SDL_Event down = Finger(SDL_FINGERDOWN, 41, 0.5f, 0.5f), move = Finger(SDL_FINGERMOTION, 41, 0.5f, 0.25f),
                    up = Finger(SDL_FINGERUP, 41, 0.5f, 0.25f), cancel = SdlInput::TouchCancelEvent(41),
                    otherCancel = SdlInput::TouchCancelEvent(42);
    const SDL_Event mouseDown = touchMouse(SDL_MOUSEBUTTONDOWN), mouseMove = touchMouse(SDL_MOUSEMOTION),
                    mouseUp = touchMouse(SDL_MOUSEBUTTONUP);
    // Each sequence is fed in order to one SdlInput. A cancel mark and the lift after it give a
    // single touch-cancel, not a cancel and an up. A mark still waiting when the same finger goes
    // down again is dropped, so the new touch ends with touch-up.
    struct Case {
        const char* what;
        std::vector<SDL_Event> sdl;
        std::string game;  // the engine's events, in order
    } cases[] = {
        {"a lifted finger", {mouseDown, down, mouseMove, move, mouseUp, up}, "touch-down touch-move touch-up"},
        {"a finger taken away",
         {mouseDown, down, mouseMove, move, cancel, mouseUp, up},
         "touch-down touch-move touch-cancel"},
        {"another finger's cancel", {down, otherCancel, up}, "touch-down touch-up"},
        {"a cancel whose lift never came, then a new touch", {cancel, down, up}, "touch-down touch-up"},
        {"a cancel is used up by its lift",
         {down, cancel, up, down, up},
         "touch-down touch-cancel touch-down touch-up"},
        {"a real mouse",
         {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), cancel,
          MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2)},
         "mouse-down mouse-up"},
    };
    // Turns a kind into a word so that a failed comparison prints a readable sequence; a kind
    // without a word of its own shows up as "other" and fails the match.
    auto name = [](K kind) -> std::string {
        switch (kind) {
            case K::MouseDown:
                return "mouse-down";
            case K::MouseUp:
                return "mouse-up";
            case K::MouseMove:
                return "mouse-move";
            case K::TouchDown:
                return "touch-down";
            case K::TouchMove:
                return "touch-move";
            case K::TouchUp:
                return "touch-up";
            case K::TouchCancel:
                return "touch-cancel";
            default:
                return "other";
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh translator for each case, because held fingers and waiting cancel marks live in
        // it from one call to the next.
        SdlInput input;
        ScreenMapping m;
        InputEvents out;
        // Swallowed events, such as the made-up mouse and the cancel mark, must not ask the window
        // for anything either.
        for (const SDL_Event& e : c.sdl) EXPECT_EQ(input.Translate(e, m, out), SdlInput::Action::None);
        std::string kinds;
        for (const auto& e : out.events) kinds += (kinds.empty() ? "" : " ") + name(e.kind);
        EXPECT_EQ(kinds, c.game);
    }
}

TEST(SdlInput, BackKeysAndWindowKeys) {
    SdlInput input;
    ScreenMapping m;
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        InputEvents out;
        EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, k), m, out), SdlInput::Action::None);
        // The repeat adds no event, so the three calls leave just a down and an up.
        input.Translate(Key(SDL_KEYDOWN, k, true), m, out);
        input.Translate(Key(SDL_KEYUP, k), m, out);
        ASSERT_EQ(out.events.size(), 2u) << SDL_GetKeyName(k) << ": a held key is one press";
        EXPECT_EQ(out.events[0].kind, K::BackDown);
        EXPECT_EQ(out.events[1].kind, K::BackUp);
    }
    // Shared by the remaining calls and still empty at the end: window keys and close requests
    // come back as the return value, never as game events.
    InputEvents out;
    input.Translate(Key(SDL_KEYDOWN, SDLK_a), m, out);
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, SDLK_F11), m, out), SdlInput::Action::ToggleFullscreen);
    // A repeat must not toggle again, or holding F11 would flip the window back and forth.
    EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, SDLK_F11, true), m, out), SdlInput::Action::None);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.Translate(quit, m, out), SdlInput::Action::Quit);
    // The window's own close event must quit as well, without waiting for a separate SDL_QUIT.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(input.Translate(close, m, out), SdlInput::Action::Quit);
    EXPECT_TRUE(out.events.empty());
}

// Events pushed onto SDL's queue reach the game's input through the window's event loop.
TEST(SdlWindowInput, PushedEventsReachTheGame) {
    // SDL reads this variable when its video part starts, so it must be set before OpenWindow. The
    // dummy driver gives a window without a display.
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    SdlOptions options;
    options.audio = false;
    std::string why;
    auto p = SdlPlatform::OpenWindow(options, &why);
    if (!p) GTEST_SKIP() << "no dummy video driver: " << why;
    // Taken before the move: the engine owns the platform from then on, and this pointer is good
    // only while the engine lives.
    SdlPlatform* sdl = p.get();
    Engine engine(std::move(p));
    ASSERT_FALSE(sdl->headless());

    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 760);
    down.button.windowID = 0;
    SDL_PushEvent(&down);
    SDL_Event back = Key(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_PushEvent(&back);
    // Both events wait in SDL's queue, and this one step must deliver them together. The press at
    // y 760 arrives as 800 - 760 = 40.
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(40, 40));
    EXPECT_TRUE(Input::GetBackKeyDown());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Step();
    EXPECT_TRUE(engine.quitRequested()) << "closing the window quits";
}

}  // namespace
