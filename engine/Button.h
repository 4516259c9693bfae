// Button: a control that calls its listeners when pressed and released on it, or pressed with the
// keys while it has the focus. While held it tints its target graphic with the pressed colour, and
// while not interactable with the disabled one; a look of its own shows while the mouse is over it
// and another while it has the keys' focus.
#pragma once
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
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

    // Whether the keys can move the focus to it (off for controls the keys work another way, as in
    // play, where the arrows aim).
    bool navigable = true;
    // Takes the focus when its screen or dialog comes up, before any other.
    bool firstFocus = false;
    // Shown while the mouse is over the button, and while the keys' focus is on it; may be unset.
    Ref<GameObject> hoverLook, focusLook;

    bool isPressed() const { return held_; }
    bool isHovered() const { return hovered_; }
    bool isFocused() const { return focused_; }
    // Set by the event system.
    void SetHovered(bool on);
    void SetFocused(bool on);
    // A press by the keys: what a click does, listeners, sound and all.
    void Press();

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
    void ApplyLooks();
    bool held_ = false;
    bool hovered_ = false, focused_ = false;
};

}  // namespace engine
