// DialogMotion: the one opening and closing motion of every dialog: grow from nothing over 0.5 s
// with an ease-out-back curve; shrink away over 0.5 s with an ease-in-back curve, then hide. Both
// run on unscaled time, so a dialog over a paused game still moves.
#pragma once
#include <functional>

namespace engine {
class GameObject;
}

namespace DialogMotion {
constexpr float DURATION = 0.5f;
// Sets the dialog to scale 0, shows it and grows it to 1, then calls opened (if given).
void Open(engine::GameObject* dialog, std::function<void()> opened = nullptr);
// Shrinks the dialog to 0, then hides it and calls then (at once when there is no dialog).
void Close(engine::GameObject* dialog, std::function<void()> then = nullptr);
}  // namespace DialogMotion
