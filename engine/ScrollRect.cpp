#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Takes the smallest upright box around the four corners after converting each one, so a rotated
// rectangle gets a box that encloses it. A null space leaves the corners in world coordinates.
Rect BoundsIn(const Transform* space, const RectTransform& rt) {
    Vector2 c[4];
    rt.GetWorldCorners(c);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = space ? space->InverseTransformPoint({c[i].x, c[i].y, 0}).xy() : c[i];
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// How far content [c0, c1] must move to stay inside view [v0, v1]; short content sits at the top/left.
float Correction(float c0, float c1, float v0, float v1, bool alignHigh) {
    // Content [0, 40] in view [0, 100] moves by 60 with alignHigh and by 0 without. Longer content
    // at [20, 320] has left a gap at the low end and moves by -20.
    if (c1 - c0 <= v1 - v0) return alignHigh ? v1 - c1 : v0 - c0;
    if (c1 < v1) return v1 - c1;
    if (c0 > v0) return v0 - c0;
    return 0;
}

// How far content pulled `over` past an edge is drawn: less and less the further it is pulled.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Keeps the sign of the pull and stays below viewSize: a pull of 100 in a view of 200 is drawn
    // as about 43.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring from current to target (velocity in and out).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime, x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step has passed the target from either side; it then lands exactly there and
    // stops.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::view() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// Measured in the parent's space so that a correction can be added straight to the anchored
// position. content must be set.
Rect ScrollRect::ContentBounds() const {
    return BoundsIn(content->transform()->parent(), *content);
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = view();
    return v ? BoundsIn(content->transform()->parent(), *v) : Rect{};
}

Vector2 ScrollRect::ToContentSpace(Vector2 canvasPoint) const {
    const Transform* space = content->transform()->parent();
    return space ? space->InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0}).xy() : canvasPoint;
}

Vector2 ScrollRect::MoveContentTo(Vector2 p) {
    Vector2 now = content->anchoredPosition();
    // No place to move to: a content at infinity or NaN would never come back into view.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    content->SetAnchoredPosition(p);
    Rect c = ContentBounds(), v = ViewBounds();
    Vector2 fix{horizontal ? Correction(c.xMin(), c.xMax(), v.xMin(), v.xMax(), false) : 0,
                vertical ? Correction(c.yMin(), c.yMax(), v.yMin(), v.yMax(), true) : 0};
    if (fix.x != 0 || fix.y != 0) content->SetAnchoredPosition(p + fix);
    return fix;
}

// Tells what correction position p would need. The bounds come from the live transform, so the
// content is really moved there and then put back.
Vector2 ScrollRect::OffsetAt(Vector2 p) {
    Vector2 now = content->anchoredPosition();
    content->SetAnchoredPosition(p);
    Rect c = ContentBounds(), v = ViewBounds();
    content->SetAnchoredPosition(now);
    return {horizontal ? Correction(c.xMin(), c.xMax(), v.xMin(), v.xMax(), false) : 0,
            vertical ? Correction(c.yMin(), c.yMax(), v.yMin(), v.yMax(), true) : 0};
}

// A press stops a running glide, even if no drag follows.
void ScrollRect::OnInitializeDrag(const PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    // Measured from the press, so the content stays under the finger from the first move.
    pointerStart_ = ToContentSpace(e.pressPosition);
    contentStart_ = content->anchoredPosition();
    previousPosition_ = contentStart_;
    velocity_ = {};
}

Vector2 ScrollRect::Reach() const {
    Rect c = ContentBounds(), v = ViewBounds();
    return {c.width + v.width, c.height + v.height};
}

bool ScrollRect::TakesWheelAt(Vector2 canvasPoint) const {
    RectTransform* v = view();
    if (!v || !v->ContainsCanvasPoint(canvasPoint)) return false;
    Graphic* top = EventSystem::RaycastTopmost(canvasPoint);
    return !top || top->transform()->IsChildOf(transform()) || top->transform()->IsChildOf(content->transform());
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 travel = ToContentSpace(e.position) - pointerStart_;
    if (!std::isfinite(travel.x) || !std::isfinite(travel.y)) return;
    // A pointer far off the screen pulls no further than from one end past the other, where the
    // rubber band is at its longest anyway; beyond that, float sums lose the content's place.
    Vector2 reach = Reach();
    travel = {std::clamp(travel.x, -reach.x, reach.x), std::clamp(travel.y, -reach.y, reach.y)};
    Vector2 p = contentStart_ + travel;
    if (!horizontal) p.x = content->anchoredPosition().x;
    if (!vertical) p.y = content->anchoredPosition().y;
    if (movementType == MovementType::Clamped) {
        MoveContentTo(p);
        return;
    }
    Vector2 fix = OffsetAt(p);
    Rect v = ViewBounds();
    if (fix.x != 0) p.x += fix.x - RubberDelta(fix.x, v.width);
    if (fix.y != 0) p.y += fix.y - RubberDelta(fix.y, v.height);
    content->SetAnchoredPosition(p);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    // velocity_ is kept, as LateUpdate glides on from it.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    // Otherwise LateUpdate could come back still in its dragging branch.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::BringIntoView(Rect r) {
    if (!content || !vertical) return;
    RectTransform* v = view();
    if (!v) return;
    Rect seen = v->worldRect();
    constexpr float kMargin = 24;
    float dy = 0;
    if (r.yMax() + kMargin > seen.yMax())
        dy = -(r.yMax() + kMargin - seen.yMax());
    else if (r.yMin() - kMargin < seen.yMin())
        dy = seen.yMin() - (r.yMin() - kMargin);
    if (dy == 0) return;
    // The content's parent may be scaled against the canvas.
    float step = ToContentSpace({0, dy}).y - ToContentSpace({0, 0}).y;
    velocity_ = {};
    Vector2 pos = content->anchoredPosition();
    MoveContentTo({pos.x, pos.y + step});
}

bool ScrollRect::ScrollByWheelAndKeys() {
    float dy = 0;
    Vector2 wheel = Input::mouseScrollDelta();
    // Past this the view is at an end whatever the amount.
    const float span = Reach().y;
    // Wheel notches up show what lies above: the content moves down.
    if (std::isfinite(wheel.y) && wheel.y != 0 && TakesWheelAt(Canvas::ScreenToCanvas(Input::mousePosition())))
        dy -= std::clamp(wheel.y * scrollSensitivity, -span, span);
    if (keyboardScrolling) {
        float page = ViewBounds().height * 0.9f;
        // Arrows that walked the focus along the view scroll it only as far as the focus needs.
        bool arrows = !EventSystem::KeysTaken();
        if (arrows && Input::GetKeyDown(Key::Up)) dy -= arrowKeyStep;
        if (arrows && Input::GetKeyDown(Key::Down)) dy += arrowKeyStep;
        if (Input::GetKeyDown(Key::PageUp)) dy -= page;
        if (Input::GetKeyDown(Key::PageDown)) dy += page;
        if (Input::GetKeyDown(Key::Home)) dy -= span;
        if (Input::GetKeyDown(Key::End)) dy += span;
    }
    if (dy == 0 || !vertical) return false;
    velocity_ = {};
    Vector2 pos = content->anchoredPosition();
    MoveContentTo({pos.x, pos.y + dy});
    return true;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    // The interface keeps moving while the game is paused, so it runs on unscaled time.
    float dt = Time::unscaledDeltaTime();
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    Vector2 pos = content->anchoredPosition();
    if (dragging_) {
        // A smoothed speed of the finger, which the glide starts from on release.
        Vector2 now = (pos - previousPosition_) / dt;
        // A frame of 0.02 s moves the speed a fifth of the way to the newest value; from 0.1 s on,
        // the newest value is taken whole.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10.0f);
    } else if (!ScrollByWheelAndKeys()) {
        Vector2 fix = OffsetAt(pos);
        // Content at rest and inside its edges is left untouched.
        if (fix.x != 0 || fix.y != 0 || velocity_.x != 0 || velocity_.y != 0) {
            float* p[2] = {&pos.x, &pos.y};
            float* v[2] = {&velocity_.x, &velocity_.y};
            float f[2] = {fix.x, fix.y};
            for (int axis = 0; axis < 2; ++axis) {
                // Past an edge the spring takes over from the glide, starting with the glide's
                // speed.
                if (movementType == MovementType::Elastic && f[axis] != 0) {
                    *p[axis] = SmoothDamp(*p[axis], *p[axis] + f[axis], *v[axis], elasticity, dt);
                    if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
                } else if (inertia) {
                    *v[axis] *= std::pow(decelerationRate, dt);
                    // The decay is per second, whatever the frame rate: a rate of 0.1 turns 1000
                    // into 100 after one second. It would never reach zero by itself, so slow
                    // speeds are cut off.
                    if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
                    *p[axis] += *v[axis] * dt;
                } else {
                    *v[axis] = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                Vector2 stop = MoveContentTo(pos);
                // Against an edge the glide ends there: no bounce.
                if (stop.x != 0) velocity_.x = 0;
                if (stop.y != 0) velocity_.y = 0;
            } else {
                // Drops whatever the loop added on an axis that may not scroll.
                if (!horizontal) pos.x = content->anchoredPosition().x;
                if (!vertical) pos.y = content->anchoredPosition().y;
                content->SetAnchoredPosition(pos);
            }
        }
    }
    // Stored last, so the next dragging frame measures just its own movement.
    previousPosition_ = content->anchoredPosition();
}

// 1 is the top and 0 the bottom. With content 1000, view 200 and the content reaching 600 below
// the view, the result is 600 / 800 = 0.75. Content that fits has no range to divide by and gives
// plain 1 or 0.
float ScrollRect::verticalNormalizedPosition() {
    if (!content) return 0;
    Rect c = ContentBounds(), v = ViewBounds();
    float range = c.height - v.height;
    if (range <= 0) return v.yMin() > c.yMin() ? 1.0f : 0.0f;
    return Mathf::Clamp01((v.yMin() - c.yMin()) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
    if (!content) return;
    Rect c = ContentBounds(), v = ViewBounds();
    float range = std::max(0.0f, c.height - v.height);
    // The reverse of the calculation above: 0.75 of a range of 800 puts the content's lower edge
    // 600 below the view's. MoveContentTo then applies the shift, or ignores it if vertical is
    // off.
    float wantedMin = v.yMin() - Mathf::Clamp01(n) * range;
    Vector2 p = content->anchoredPosition();
    MoveContentTo({p.x, p.y + (wantedMin - c.yMin())});
}

}  // namespace engine
