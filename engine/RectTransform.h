// RectTransform: the anchored rectangle of a user-interface object, laid out inside its parent's
// rectangle. The object's Transform stays the one truth for where it is: the anchored position is
// read from and written to the Transform's local position, so tweens and moves work on UI as on
// anything else. Canvas units: CanvasSize(), origin bottom left, y up.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    RectTransform* asRectTransform() override { return this; }
    // Makes a UI object under parent (a canvas or another UI object), at anchored position 0.
    static RectTransform* Create(const std::string& name, Transform* parent);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;

    // Changing anchors, pivot or size keeps the anchored position of this rectangle and of every
    // rectangle inside it, as a layout engine does.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 p);
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Size in own units: the parent's size times the anchor span, plus sizeDelta.
    Vector2 size() const;
    // The rectangle in own local space (the pivot at the origin).
    Rect rect() const;
    // Corners in canvas units: bottom-left, bottom-right, top-right, top-left.
    void GetWorldCorners(Vector2 out[4]) const;
    // Bounding box of the corners, in canvas units.
    Rect worldRect() const;
    // Whether a canvas point lies inside the rectangle (honouring scale and rotation).
    bool ContainsCanvasPoint(Vector2 p) const;

    RectTransform* parentRect() const;
    // The whole canvas, which a rectangle with no parent lays itself out in.
    static Rect CanvasArea();
    // Sizes are kept until a rectangle's layout, the canvas or the tree changes; this says one did.
    static void LayoutChanged();

private:
    Rect parentLocalRect() const;
    Vector2 anchorReference() const;
    template <class F>
    void ChangeKeepingLayout(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    // size() as last worked out, and the layout and tree versions it belongs to.
    mutable Vector2 size_{};
    mutable long long sizeLayout_ = -1, sizeTree_ = -1;
};

}  // namespace engine
