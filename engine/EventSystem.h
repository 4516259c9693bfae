// EventSystem: turns the mouse and touches into presses, releases, clicks and drags on the
// user-interface controls, and keeps the keys' focus: the arrows and Tab move it between the buttons
// a pointer could press, Enter or Space presses the focused one. It runs before the game's
// behaviours each frame, so gameplay can ask IsPointerOverUI() and leave alone the touches that
// landed on a button, and KeysTaken() and leave alone the keys that worked a button.
#pragma once
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Button;
class Graphic;

// Listeners of a control's event (a button's click, a slider's new value).
template <class... Args>
class UIEvent {
public:
    void AddListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        // A listener may add or remove listeners; this call goes to the ones there now.
        auto copy = listeners_;
        for (auto& f : copy) f(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise the finger
    Vector2 position;    // canvas units
    Vector2 delta;       // since the previous event of this pointer
    Vector2 pressPosition;
};

// A control that takes pointer events. The event system sends a press to the first control
// up the hierarchy from the graphic hit that takes presses, and a drag to the first that takes drags.
class PointerTarget : public Behaviour {
public:
    virtual bool takesPress() const { return false; }
    virtual bool takesDrag() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnInitializeDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

class EventSystem : public Behaviour {
public:
    static constexpr int kExecutionOrder = -10000;
    EventSystem() { SetExecutionOrder(kExecutionOrder); }

    // Distance in canvas units a pointer must travel before a press becomes a drag.
    float dragThreshold = 10.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The event system that dispatches (the first enabled one); null when there is none.
    static EventSystem* current();
    // Whether the mouse or any touch is over a user-interface raycast target right now.
    static bool IsPointerOverUI();
    // The same for one pointer: -1 the mouse, otherwise a finger id.
    static bool IsPointerOverUI(int pointerId);
    // The topmost raycast target under a canvas point, or null.
    static Graphic* RaycastTopmost(Vector2 canvasPoint);
    // Whether the keys of this frame moved the focus or pressed a button (and so are not play's).
    static bool KeysTaken();
    // The button with the keys' focus (shown or not yet), or null.
    static Button* focused();

    // The buttons the keys can reach now: interactable, navigable and not covered where a pointer
    // would press them. A scroll view's buttons scrolled out of sight count while the focus is in
    // that view, so the keys can walk along it; none of them count while the view's keys are off.
    std::vector<Button*> FocusCandidates() const;

private:
    struct Pointer {
        int id = -1;
        Vector2 position, pressPosition;
        Ref<PointerTarget> press, drag;
        bool dragging = false;
        bool eligibleForClick = false;
        bool pressedOnUI = false;
    };
    Pointer* find(int id);
    void Press(int id, Vector2 pos);
    void Move(int id, Vector2 pos);
    void Release(int id, Vector2 pos, bool cancelled);
    PointerEventData EventFor(const Pointer& p, Vector2 delta) const;
    void UpdateHover();
    void UpdateFocus();
    void SetFocus(Button* b);

    Ref<Button> focus_, hover_;
    // Shown once the keys are used, hidden again by a pointer: a mouse player sees no focus. It is
    // the player's habit rather than a screen's, so it carries over to the next scene's system.
    static inline bool focusShown_ = false;
    bool keysTaken_ = false;
    Vector2 lastMouse_{-1e9f, -1e9f};

    std::vector<Pointer> pointers_;
    std::vector<int> releasedOnUI_;  // pointers lifted this frame that went down on the interface
};

}  // namespace engine
