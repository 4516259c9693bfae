// Slider: a value between a minimum and a maximum, shown by a fill rectangle and a handle that
// run from left to right over the slider's track; pressing or dragging on it sets the value.
#pragma once
#include "engine/EventSystem.h"
#include "engine/Ref.h"

namespace engine {

class RectTransform;

class Slider : public PointerTarget {
public:
    bool interactable = true;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    // Stretched from the left of the track to the value (its anchors are set by the slider).
    Ref<RectTransform> fillRect;
    // Stands at the value; its parent is the track the pointer is measured against.
    Ref<RectTransform> handleRect;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear of a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    bool takesPress() const override { return true; }
    bool takesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override { UpdateVisuals(); }

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    RectTransform* track() const;
    // The value's fraction under a canvas point, along the track.
    float FractionAt(Vector2 canvasPoint) const;

    float min_ = 0, max_ = 1, value_ = 0;
    float grabOffset_ = 0;  // where on the handle it was taken, so the handle does not jump
};

}  // namespace engine
