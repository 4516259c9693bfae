/*
 * Tracks a press and shows it through the target graphic's tint, which ApplyTint derives from
 * interactable and held_; handlers therefore change held_ first.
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
}

void Button::OnPointerDown(const PointerEventData&) {
    held_ = interactable;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    held_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Interactable may have changed since the press, so it is tested again at the click.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    held_ = false;
    ApplyTint();
}

}  // namespace engine
