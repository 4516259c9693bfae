/*
 * Starts a scale tween on the dialog and returns at once; what should follow the motion goes in
 * the callback.
 */
#include "game/motion/DialogMotion.h"

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Tween.h"

using engine::Vector3;

namespace DialogMotion {

void Open(engine::GameObject* dialog, std::function<void()> opened) {
    // With no dialog, opened is dropped, whereas Close still calls then.
    if (!dialog) return;
    dialog->transform().SetLocalScale(Vector3::zero());
    dialog->SetActive(true);
    engine::Tween::Scale(&dialog->transform(), Vector3::one(), DURATION)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .OnComplete(std::move(opened));
}

void Close(engine::GameObject* dialog, std::function<void()> then) {
    if (!dialog) {
        if (then) then();
        return;
    }
    // The tween completes after this call returns, so its callback tests a Ref, not the raw
    // pointer; then runs even if that reads null.
    engine::Ref<engine::GameObject> keep(dialog);
    engine::Tween::Scale(&dialog->transform(), Vector3::zero(), DURATION)
        .SetEase(engine::Ease::InBack)
        .SetUnscaled()
        .OnComplete([keep, then = std::move(then)] {
            if (keep) keep->SetActive(false);
            if (then) then();
        });
}

}  // namespace DialogMotion
