// Input of the current frame: touches with phases, the primary mouse button and the back key.
// Screen positions are in pixels with the origin at the bottom left, y up.
#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game reads besides the back key (which Escape, Backspace and Android's back share).
enum class Key { None = 0, Up, Down, Left, Right, PageUp, PageDown, Home, End, Return, Space, Tab, Shift, Count };
// Key names as SDL spells them ("PageDown", "Up", "Return", ...); Key::None for any other name.
// Either Shift key ("Left Shift", "Right Shift") is Key::Shift, named "Shift", and the keypad's
// Enter is Return.
Key KeyFromName(const std::string& name);
const char* KeyName(Key key);

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// What the platform reports for one frame; the engine turns it into per-frame state.
struct InputEvents {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        MouseLeave,  // the pointer went off the window
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        BackDown,
        BackUp,
        Wheel,  // position: the scroll in wheel notches, y up (away from the user)
        KeyDown,
        KeyUp,
    };
    struct Event {
        Kind kind;
        int id = 0;  // mouse button, finger id, or the Key of a key event
        Vector2 position;
    };
    std::vector<Event> events;
    void clear() { events.clear(); }
};

class InputState {
public:
    // Applies this frame's events after ending last frame's transitions. A frame shows one
    // transition per button, finger and key: a release that meets its own press in one frame (a
    // quick tap, a page driver) is held back with everything after it, in order, for the next
    // frame, so the game sees the press, then the release, as it does for a slow click.
    void BeginFrame(const InputEvents& events);
    // Events held back for the next frame.
    size_t carried() const { return carried_.size(); }

    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
    Vector2 mousePosition() const { return mouse_; }
    // A mouse, not a finger, is the pointer in use and is over the window: it has moved since the
    // last touch and has not left the window since. Fingers never set it, so nothing that follows a
    // hovering pointer wakes up for a touch screen.
    bool mouseHovering() const { return mouseHovering_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(i); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool backDown() const { return backDown_; }
    bool backHeld() const { return backHeld_; }
    bool backUp() const { return backUp_; }
    // Wheel notches scrolled this frame, y up.
    Vector2 scrollDelta() const { return scroll_; }
    // A key pressed this frame (again on the keyboard's repeat), held, released this frame.
    bool GetKeyDown(Key k) const { return Index(k) >= 0 && keyDown_[Index(k)]; }
    bool GetKey(Key k) const { return Index(k) >= 0 && keyHeld_[Index(k)]; }
    bool GetKeyUp(Key k) const { return Index(k) >= 0 && keyUp_[Index(k)]; }

private:
    static int Index(Key k) { return k > Key::None && k < Key::Count ? static_cast<int>(k) : -1; }
    static constexpr int kKeys = static_cast<int>(Key::Count);
    bool keyDown_[kKeys] = {}, keyHeld_[kKeys] = {}, keyUp_[kKeys] = {};
    Vector2 scroll_;
    bool down_[3] = {}, held_[3] = {}, up_[3] = {};
    Vector2 mouse_;
    bool mouseHovering_ = false;
    std::vector<Touch> touches_;
    bool backDown_ = false, backHeld_ = false, backUp_ = false;
    std::vector<InputEvents::Event> carried_;
};

// Static access to the running engine's input, as the game reads it.
struct Input {
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 mousePosition();
    static bool mouseHovering();
    static int touchCount();
    static Touch GetTouch(int i);
    // The back key (Escape, Backspace, Android back): pressed, held, released this frame.
    static bool GetBackKeyDown();
    static bool GetBackKey();
    static bool GetBackKeyUp();
    static Vector2 mouseScrollDelta();
    static bool GetKeyDown(Key k);
    static bool GetKey(Key k);
    static bool GetKeyUp(Key k);
};

}  // namespace engine
