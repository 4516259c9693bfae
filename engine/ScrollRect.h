// ScrollRect: a vertical scroll view. Dragging moves the content with the pointer; after the
// release the content glides on and slows down. The content never leaves the viewport's bounds.
#pragma once
#include "engine/EventSystem.h"
#include "engine/Ref.h"
#include "engine/RectTransform.h"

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

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    // 0 with the content's bottom in view, 1 with its top in view.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float n);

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

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 pointerStart_, contentStart_;
    Vector2 previousPosition_;
};

}  // namespace engine
