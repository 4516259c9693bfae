// Input state per frame: one transition per button, finger and key in a frame, the rest carried
// over in order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Input.h"

using engine::InputEvents;
using engine::InputState;
using engine::TouchPhase;
using engine::Vector2;
using K = InputEvents::Kind;

namespace {

// What the game can see in one frame, as a short text: "down@1,1" "held" "up@2,2", "t0:began",
// "back-down", joined by spaces.
std::string Seen(const InputState& s) {
    // Words come in a fixed order, mouse, touches, then back key, whatever order the events had.
    // BackDown followed by MouseDown at 4,4 therefore reads "down@4,4 back-down".
    std::string out;
    // A space goes before every word but the first, so a frame with nothing to see gives an empty
    // text.
    auto add = [&](const std::string& w) { out += (out.empty() ? "" : " ") + w; };
    // Coordinates are cut to whole numbers, so 3.9 would read as 3; the cases use whole numbers to
    // keep the comparison exact.
    auto at = [](Vector2 p) { return "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
    // The frame of a press reads "down" and never "down held". A release is tested on its own, so
    // it would still show beside either word if both came in one frame.
    if (s.GetMouseButtonDown(0))
        add("down" + at(s.mousePosition()));
    else if (s.GetMouseButton(0))
        add("held" + at(s.mousePosition()));
    if (s.GetMouseButtonUp(0)) add("up" + at(s.mousePosition()));
    // Indexed by the value of TouchPhase, so the names have to stay in the order of that enum.
    static const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (const auto& t : s.touches())
        add("t" + std::to_string(t.fingerId) + ":" + kPhases[int(t.phase)] + at(t.position));
    if (s.backDown()) add("back-down");
    if (s.backUp()) add("back-up");
    return out;
}

InputEvents Events(std::vector<InputEvents::Event> list) {
    InputEvents e;
    e.events = std::move(list);
    return e;
}

}  // namespace

// A frame ends before the first event that would be a second transition of the same button, finger
// or key; that event and all behind it wait. With fingers 0 and 1 landing and 0 lifting, both
// landings share frame 0, and the lift, being finger 0's second transition, shows in frame 1. A
// move queued behind a waiting release waits too, which is why the press still reads 1,1 and the
// release 9,9.
TEST(InputStateTest, ASecondTransitionInOneFrameWaitsForTheNextWithWhatFollows) {
    struct Case {
        const char* what;
        std::vector<InputEvents::Event> events;  // all arriving before the first frame
        // A closing empty text proves that the release lasts one frame and is not seen again.
        std::vector<std::string> frames;         // what each frame shows
    } cases[] = {
        {"press and release", {{K::MouseDown, 0, {1, 1}}, {K::MouseUp, 0, {1, 1}}}, {"down@1,1", "up@1,1", ""}},
        {"the release keeps its own position",
         {{K::MouseDown, 0, {1, 1}}, {K::MouseMove, 0, {5, 5}}, {K::MouseUp, 0, {2, 2}}},
         {"down@5,5", "up@2,2", ""}},
        {"a move after the release stays after it",
         {{K::MouseDown, 0, {1, 1}}, {K::MouseUp, 0, {1, 1}}, {K::MouseMove, 0, {9, 9}}},
         {"down@1,1", "up@9,9", ""}},
        {"a double click is two clicks",
         {{K::MouseDown, 0, {1, 1}}, {K::MouseUp, 0, {1, 1}}, {K::MouseDown, 0, {1, 1}}, {K::MouseUp, 0, {1, 1}}},
         {"down@1,1", "up@1,1", "down@1,1", "up@1,1", ""}},
        {"a tap", {{K::TouchDown, 2, {3, 3}}, {K::TouchUp, 2, {3, 3}}}, {"t2:began@3,3", "t2:ended@3,3", ""}},
        {"a tap that is cancelled",
         {{K::TouchDown, 2, {3, 3}}, {K::TouchCancel, 2, {3, 3}}},
         {"t2:began@3,3", "t2:cancelled@3,3", ""}},
        {"two fingers at once are one frame",
         {{K::TouchDown, 0, {1, 1}}, {K::TouchDown, 1, {2, 2}}},
         {"t0:began@1,1 t1:began@2,2", "t0:stationary@1,1 t1:stationary@2,2"}},
        {"a finger that lifts while another lands",
         {{K::TouchDown, 0, {1, 1}}, {K::TouchDown, 1, {2, 2}}, {K::TouchUp, 0, {1, 1}}},
         {"t0:began@1,1 t1:began@2,2", "t0:ended@1,1 t1:stationary@2,2", "t1:stationary@2,2"}},
        {"the back key tapped", {{K::BackDown, 0, {}}, {K::BackUp, 0, {}}}, {"back-down", "back-up", ""}},
        {"a press beside a back tap keeps the order",
         {{K::BackDown, 0, {}}, {K::MouseDown, 0, {4, 4}}, {K::BackUp, 0, {}}, {K::MouseUp, 0, {4, 4}}},
         {"down@4,4 back-down", "up@4,4 back-up", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState s;
        // Everything arrives in this one call. The later frames are given no events, so what they
        // show can come only from carried events or from state that is still held.
        s.BeginFrame(Events(c.events));
        for (size_t f = 0; f < c.frames.size(); ++f) {
            if (f > 0) s.BeginFrame({});
            EXPECT_EQ(Seen(s), c.frames[f]) << "frame " << f;
        }
        // The listed frames must have used up the queue, or an event would turn up later than the
        // case says.
        EXPECT_EQ(s.carried(), 0u);
    }
}

// The first frame takes the press at 1,1 and carries its release. In the second frame that release
// goes first, which makes the new press at 7,7 a second transition of the button, so it is carried
// in its turn and shows in the third.
TEST(InputStateTest, CarriedEventsComeBeforeTheNextFramesOwn) {
    InputState s;
    s.BeginFrame(Events({{K::MouseDown, 0, {1, 1}}, {K::MouseUp, 0, {1, 1}}}));
    s.BeginFrame(Events({{K::MouseDown, 0, {7, 7}}}));
    EXPECT_EQ(Seen(s), "up@1,1");
    s.BeginFrame({});
    EXPECT_EQ(Seen(s), "down@7,7");
}

// A point or a scroll that is not a number never reaches the game: moves and scrolls of that kind
// are dropped, presses and releases keep where the pointer was. Scrolls saturate instead of
// overflowing.
TEST(InputStateTest, PointsAndScrollsThatAreNotNumbersAreLeftOut) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // The largest finite float, about 3.4e38. Two wheels of 3e38 would add up to 6e38, which is
    // infinity in a float, so the sum has to stop here.
    const float most = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        // A finger that lands at NaN is dropped whole, so its later release at 1,1 has no touch to
        // end and both frames are empty. A mouse press at NaN still counts, at the 4,4 of the move
        // before it.
        std::vector<InputEvents::Event> events;
        std::vector<std::string> frames;
        // Cases without a wheel leave this at 0 and so also check that nothing else scrolls.
        float scroll = 0;  // the wheel's notches in the first frame
    } cases[] = {
        {"a move to infinity", {{K::MouseDown, 0, {1, 1}}, {K::MouseMove, 0, {inf, 1}}}, {"down@1,1", "held@1,1"}},
        {"a press and release at NaN",
         {{K::MouseMove, 0, {4, 4}}, {K::MouseDown, 0, {nan, nan}}, {K::MouseUp, 0, {nan, 0}}},
         {"down@4,4", "up@4,4", ""}},
        {"a finger landing at NaN", {{K::TouchDown, 0, {nan, 1}}, {K::TouchUp, 0, {1, 1}}}, {"", ""}},
        {"a finger moved to infinity and lifted there",
         {{K::TouchDown, 0, {3, 3}}, {K::TouchMove, 0, {3, -inf}}, {K::TouchUp, 0, {3, -inf}}},
         {"t0:began@3,3", "t0:ended@3,3", ""}},
        {"wheels of NaN and infinity",
         {{K::Wheel, 0, {0, nan}}, {K::Wheel, 0, {0, inf}}, {K::Wheel, 0, {0, 2}}},
         {""},
         2},
        {"two huge wheels", {{K::Wheel, 0, {0, 3e38f}}, {K::Wheel, 0, {0, 3e38f}}}, {""}, most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState s;
        s.BeginFrame(Events(c.events));
        // Read before the loop, whose BeginFrame calls move on to later frames. A NaN that got
        // into the sum would fail here, as it equals nothing.
        EXPECT_EQ(s.scrollDelta().y, c.scroll);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            if (f > 0) s.BeginFrame({});
            EXPECT_EQ(Seen(s), c.frames[f]) << "frame " << f;
            // Checked in every frame, because Seen shows no mouse position when no button is
            // pressed, held or released.
            EXPECT_TRUE(std::isfinite(s.mousePosition().x) && std::isfinite(s.mousePosition().y));
        }
    }
}
