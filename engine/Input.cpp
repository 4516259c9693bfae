/*
 * Turns the platform's queued events into the input state the game reads during one frame.
 * BeginFrame clears the previous frame's transitions, then replays held-back events followed by
 * new ones until one would give a button, finger or key a second transition. That event and the
 * rest wait in carried_ for the next call, so BeginFrame must run once per frame, before anything
 * reads the state. The static Input functions at the end forward to the InputState of the current
 * engine.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/Engine.h"

namespace engine {

namespace {
// Two finite floats can add up to infinity but never to NaN, so clamping each sum to this bound is
// enough to keep scroll_ finite.
constexpr float kMaxScroll = std::numeric_limits<float>::max();
}  // namespace

void InputState::BeginFrame(const InputEvents& events) {
    // Only the transition flags are cleared here; held_, backHeld_ and keyHeld_ carry over until a
    // release event is applied.
    for (int b = 0; b < 3; ++b) down_[b] = up_[b] = false;
    backDown_ = backUp_ = false;
    scroll_ = {};
    for (int k = 0; k < kKeys; ++k) keyDown_[k] = keyUp_[k] = false;
    // Ended touches leave; the rest are stationary until an event says otherwise.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // The pointer goes into touches_ and a push_back may invalidate it, so each use looks the
    // finger up afresh.
    auto find = [this](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    using K = InputEvents::Kind;
    // A second transition of the same thing in this frame: it and all that follows wait a frame.
    auto secondTransition = [&](const InputEvents::Event& e) {
        // Judged against the flags set so far in this frame: a left press sets down_[0], so a left
        // release in the same batch returns true and waits.
        switch (e.kind) {
            case K::MouseDown:
            case K::MouseUp:
                return e.id >= 0 && e.id < 3 && (down_[e.id] || up_[e.id]);
            case K::TouchDown:
            case K::TouchUp:
            case K::TouchCancel: {
                const Touch* t = find(e.id);
                // Began, Ended or Canceled means this finger has had its transition; an unlisted
                // finger has had none.
                return t && t->phase != TouchPhase::Stationary && t->phase != TouchPhase::Moved;
            }
            case K::BackDown:
            case K::BackUp:
                return backDown_ || backUp_;
            case K::KeyDown:
            case K::KeyUp: {
                int k = Index(static_cast<Key>(e.id));
                return k >= 0 && (keyDown_[k] || keyUp_[k]);
            }
            case K::MouseMove:
            case K::MouseLeave:
            case K::TouchMove:
            case K::Wheel:
                return false;
        }
        return false;
    };
    // Held-back events go first to keep the order of arrival. A moved-from vector has unspecified
    // contents, hence the clear.
    std::vector<InputEvents::Event> pending = std::move(carried_);
    carried_.clear();
    pending.insert(pending.end(), events.events.begin(), events.events.end());
    for (size_t i = 0; i < pending.size(); ++i) {
        if (secondTransition(pending[i])) {
            // Event i itself is carried too: stopping at index 2 of 5 applies two and keeps three.
            // The first event never stops here, because all transitions were just cleared, so the
            // queue moves on every frame.
            carried_.assign(pending.begin() + long(i), pending.end());
            break;
        }
        // A point or a scroll that is not a number (from a broken driver or a script) would poison
        // every position worked out from it: a move or a scroll of that kind is dropped, and a press
        // or release still counts, where the pointer last was.
        InputEvents::Event e = pending[i];
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
            switch (e.kind) {
                case K::MouseDown:
                case K::MouseUp:
                    e.position = mouse_;
                    break;
                case K::TouchUp:
                case K::TouchCancel: {
                    const Touch* t = find(e.id);
                    // The zero point is never stored: without a listed touch, the release below
                    // changes no position.
                    e.position = t ? t->position : Vector2{};
                    break;
                }
                case K::MouseMove:
                case K::TouchDown:
                case K::TouchMove:
                case K::Wheel:
                    // Goes on to the next pending event. A finger's press has no earlier position
                    // to fall back on, so it is dropped like a move.
                    continue;
                case K::MouseLeave:
                case K::BackDown:
                case K::BackUp:
                case K::KeyDown:
                case K::KeyUp:
                    break;  // no point to them
            }
        }
        switch (e.kind) {
            case K::MouseDown:
                // A button outside 0 to 2 sets no flag but still moves the pointer.
                if (e.id >= 0 && e.id < 3) {
                    down_[e.id] = true;
                    held_[e.id] = true;
                }
                mouse_ = e.position;
                mouseHovering_ = true;
                break;
            case K::MouseUp:
                if (e.id >= 0 && e.id < 3) {
                    up_[e.id] = true;
                    held_[e.id] = false;
                }
                mouse_ = e.position;
                mouseHovering_ = true;
                break;
            case K::MouseMove:
                mouse_ = e.position;
                mouseHovering_ = true;
                break;
            case K::MouseLeave:
                mouseHovering_ = false;
                break;
            case K::TouchDown: {
                mouseHovering_ = false;
                Touch t;
                t.fingerId = e.id;
                t.position = e.position;
                t.phase = TouchPhase::Began;
                // Replacing an entry with the same id keeps finger ids unique, which find relies
                // on.
                if (Touch* old = find(e.id))
                    *old = t;
                else
                    touches_.push_back(t);
                break;
            }
            case K::TouchMove:
                mouseHovering_ = false;
                if (Touch* t = find(e.id)) {
                    // Moves add up within a frame: from x 10 to 14 to 20 gives a delta of 4 + 6 =
                    // 10.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // Began outlasts moves in the same frame, so the game sees the press and a
                    // release after it is still held back.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case K::TouchUp:
            case K::TouchCancel:
                mouseHovering_ = false;
                if (Touch* t = find(e.id)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // The touch stays listed with this phase for the rest of the frame; the next
                    // BeginFrame removes it.
                    t->phase = e.kind == K::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case K::BackDown:
                backDown_ = true;
                backHeld_ = true;
                break;
            case K::BackUp:
                backUp_ = true;
                backHeld_ = false;
                break;
            case K::Wheel:
                // Saturating: two huge scrolls in one frame make the largest one, not infinity.
                scroll_ = {std::clamp(scroll_.x + e.position.x, -kMaxScroll, kMaxScroll),
                           std::clamp(scroll_.y + e.position.y, -kMaxScroll, kMaxScroll)};
                break;
            case K::KeyDown:
                if (int k = Index(static_cast<Key>(e.id)); k >= 0) keyDown_[k] = keyHeld_[k] = true;
                break;
            case K::KeyUp:
                if (int k = Index(static_cast<Key>(e.id)); k >= 0) {
                    keyUp_[k] = true;
                    keyHeld_[k] = false;
                }
                break;
        }
    }
}

namespace {
// Indexed by the value of Key, so the order must follow the enum.
constexpr const char* kKeyNames[] = {"",     "Up",  "Down",   "Left",  "Right", "PageUp", "PageDown",
                                     "Home", "End", "Return", "Space", "Tab",   "Shift"};
// Catches a missing or extra name, but not two names swapped.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

Key KeyFromName(const std::string& name) {
    // Several names share one key, so KeyName does not always give back the name passed in:
    // "Keypad Enter" comes back as "Return".
    if (name == "Left Shift" || name == "Right Shift") return Key::Shift;
    if (name == "Keypad Enter") return Key::Return;
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (name == kKeyNames[k]) return static_cast<Key>(k);
    return Key::None;
}

const char* KeyName(Key key) {
    int k = static_cast<int>(key);
    // The range check keeps None, Count and stray cast values from indexing the table.
    return k > 0 && k < static_cast<int>(Key::Count) ? kKeyNames[k] : "";
}

static const InputState& state() {
    return Engine::Current().input();
}
bool Input::GetMouseButtonDown(int b) {
    return state().GetMouseButtonDown(b);
}
bool Input::GetMouseButton(int b) {
    return state().GetMouseButton(b);
}
bool Input::GetMouseButtonUp(int b) {
    return state().GetMouseButtonUp(b);
}
Vector2 Input::mousePosition() {
    return state().mousePosition();
}
bool Input::mouseHovering() {
    return state().mouseHovering();
}
int Input::touchCount() {
    return state().touchCount();
}
// Returns a copy, so it stays valid after the next BeginFrame. The index must be below
// touchCount(), or the vector's at() throws.
Touch Input::GetTouch(int i) {
    return state().GetTouch(i);
}
bool Input::GetBackKeyDown() {
    return state().backDown();
}
bool Input::GetBackKey() {
    return state().backHeld();
}
bool Input::GetBackKeyUp() {
    return state().backUp();
}
Vector2 Input::mouseScrollDelta() {
    return state().scrollDelta();
}
bool Input::GetKeyDown(Key k) {
    return state().GetKeyDown(k);
}
bool Input::GetKey(Key k) {
    return state().GetKey(k);
}
bool Input::GetKeyUp(Key k) {
    return state().GetKeyUp(k);
}

}  // namespace engine
