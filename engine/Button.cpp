/*
 * Pointer and focus events set the held, hovered and focused flags, and the tint and the two looks
 * are then worked out afresh from those flags and interactable. LateUpdate repeats this, so a
 * direct write to interactable shows without a setter.
 */
#include "engine/Button.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace engine {

Graphic* Button::target() const {
    if (targetGraphic) return targetGraphic.get();
    return GetComponent<Graphic>();
}

void Button::ApplyTint() {
    if (Graphic* g = target()) g->SetTint(!interactable ? disabledColor : held_ ? pressedColor : normalColor);
    ApplyLooks();
}

void Button::ApplyLooks() {
    // The focus look wins over hover: the keys' focus is the one a player has to find.
    bool showFocus = focused_ && interactable;
    bool showHover = hovered_ && interactable && !showFocus;
    if (focusLook && focusLook->activeSelf() != showFocus) focusLook->SetActive(showFocus);
    // One object may serve as both looks; the hover step then skips it, or it would switch off
    // what the focus step just switched on.
    if (hoverLook && hoverLook.get() != focusLook.get() && hoverLook->activeSelf() != showHover)
        hoverLook->SetActive(showHover);
}

void Button::SetHovered(bool on) {
    hovered_ = on;
    ApplyLooks();
}

void Button::SetFocused(bool on) {
    focused_ = on;
    ApplyLooks();
}

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press begun while not interactable stays unheld, even if the button becomes interactable
    // before release.
    held_ = interactable;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    held_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    held_ = false;
    hovered_ = false;
    ApplyTint();
}

}  // namespace engine
