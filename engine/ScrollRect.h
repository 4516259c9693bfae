// ScrollRect: a vertical scroll view. Dragging moves the content with the pointer; after the
// release the content glides on and slows down. Past an edge the content follows the finger
// reluctantly and springs back when let go (elastic), or stops at the edge (clamped). The mouse
// wheel (and a touchpad) over the view, the arrow keys (unless they moved the focus), Page Up / Page Down and Home /
// End scroll it too. The wheel goes to the view only where nothing else lies on top of it (a dialog over the view takes
// the wheel as it takes a press).
#pragma once
#include "engine/EventSystem.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"

namespace engine {

class ScrollRect : public PointerTarget {
public:
    Ref<RectTransform> content;
    // The visible window; the scroll view's own rectangle unless set.
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // Fraction of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    enum class MovementType { Elastic, Clamped };
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back inside after an overscroll.
    float elasticity = 0.1f;
    // Canvas units per wheel notch.
    float scrollSensitivity = 60.0f;
    // Whether the keys scroll this view (the one scroll view of a screen; off while a dialog over it
    // has the keys).
    bool keyboardScrolling = true;
    float arrowKeyStep = 80.0f;  // canvas units per press of an arrow key

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    // 0 with the content's bottom in view, 1 with its top in view.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float n);

    // Scrolls the least that shows a rectangle (canvas units) of the content whole, with a margin.
    void BringIntoView(Rect canvasRect);

    bool takesDrag() const override { return true; }
    void OnInitializeDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* view() const;
    // Content and viewport bounds in the space of the content's parent (where anchoredPosition lives).
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    Vector2 ToContentSpace(Vector2 canvasPoint) const;
    // Moves the content to p, held inside the viewport; returns how far it had to be pulled back.
    Vector2 MoveContentTo(Vector2 p);
    // How far the content at p lies outside the viewport (the correction that would bring it in).
    Vector2 OffsetAt(Vector2 p);
    // The wheel over the view and the keys; true when they moved the content.
    bool ScrollByWheelAndKeys();
    // Whether the wheel at this point is this view's: inside it, and what the pointer would press
    // there is the view or its content.
    bool TakesWheelAt(Vector2 canvasPoint) const;
    // The farthest the content can usefully travel on each axis: from one end past the other.
    Vector2 Reach() const;

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 pointerStart_, contentStart_;
    Vector2 previousPosition_;
};

}  // namespace engine
