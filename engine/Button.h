// Button: a control that calls its listeners when pressed and released on it. While held it
// tints its target graphic with the pressed colour, and while not interactable with the disabled one.
#pragma once
#include "engine/EventSystem.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Graphic;

class Button : public PointerTarget {
public:
    bool interactable = true;
    UIEvent<> onClick;

    // The graphic that shows the button's state; the graphic on the same object unless set.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const { return held_; }

    bool takesPress() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

private:
    Graphic* target() const;
    void ApplyTint();
    bool held_ = false;
};

}  // namespace engine
