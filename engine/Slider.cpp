/*
 * Keeps a value within a range and turns pointer positions into values. Pointer events go through
 * FractionAt to a fraction of the track, SetNormalizedValue maps that to the range, and Set
 * clamps, stores, redraws and notifies. Changes to value_ go through Set, so the fill and handle
 * follow each of them.
 */
#include "engine/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    // Run even when the value stays: 5 in 0 to 10 stands at 0.5, but once the range is 0 to 20 it
    // stands at 0.25, so the visuals must move.
    Set(value_, true);
}

float Slider::Clamped(float v) const {
    // Sorted because min_ may exceed max_, and std::clamp needs lo not above hi.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamped(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    return max_ == min_ ? 0.0f : Mathf::Clamp01((value_ - min_) / (max_ - min_));
}
void Slider::SetNormalizedValue(float n) {
    SetValue(min_ + (max_ - min_) * Mathf::Clamp01(n));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (fillRect) {
        fillRect->SetAnchors({0, fillRect->anchorMin().y}, {n, fillRect->anchorMax().y});
    }
    if (handleRect) {
        handleRect->SetAnchors({n, handleRect->anchorMin().y}, {n, handleRect->anchorMax().y});
    }
}

RectTransform* Slider::track() const {
    if (handleRect)
        if (RectTransform* p = handleRect->parentRect()) return p;
    return GetComponent<RectTransform>();
}

float Slider::FractionAt(Vector2 canvasPoint) const {
    RectTransform* t = track();
    if (!t) return normalizedValue();
    Rect r = t->rect();
    if (r.width <= 0) return normalizedValue();
    Vector3 local = t->transform()->InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0});
    return (local.x - r.x) / r.width;
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (!interactable) return;
    grabOffset_ = 0;
    // Taken by the handle, the slider keeps its value; taken elsewhere on the track, it jumps there.
    if (handleRect && handleRect->ContainsCanvasPoint(e.position))
        grabOffset_ = FractionAt(e.position) - normalizedValue();
    else
        SetNormalizedValue(FractionAt(e.position));
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!interactable) return;
    SetNormalizedValue(FractionAt(e.position) - grabOffset_);
}

}  // namespace engine
