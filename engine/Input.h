// Input of the current frame: touches with phases, the primary mouse button and the back key.
// Screen positions are in pixels with the origin at the bottom left, y up.
#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// What the platform reports for one frame; the engine turns it into per-frame state.
struct InputEvents {
    enum class Kind { MouseDown, MouseUp, MouseMove, TouchDown, TouchMove, TouchUp, TouchCancel, BackDown, BackUp };
    struct Event {
        Kind kind;
        int id = 0;  // mouse button or finger id
        Vector2 position;
    };
    std::vector<Event> events;
    void clear() { events.clear(); }
};

class InputState {
public:
    // Applies this frame's events after ending last frame's transitions.
    void BeginFrame(const InputEvents& events);

    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
    Vector2 mousePosition() const { return mouse_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(i); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool backDown() const { return backDown_; }
    bool backHeld() const { return backHeld_; }
    bool backUp() const { return backUp_; }

private:
    bool down_[3] = {}, held_[3] = {}, up_[3] = {};
    Vector2 mouse_;
    std::vector<Touch> touches_;
    bool backDown_ = false, backHeld_ = false, backUp_ = false;
};

// Static access to the running engine's input, as the game reads it.
struct Input {
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int i);
    // The back key (Escape, Backspace, Android back): pressed, held, released this frame.
    static bool GetBackKeyDown();
    static bool GetBackKey();
    static bool GetBackKeyUp();
};

}  // namespace engine
