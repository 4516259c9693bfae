// SettingsPanel: the settings dialog as the title and the pause menu show it, and the question
// that guards the reset of all progress; both hidden until the gear or the pause menu opens them.
#pragma once

namespace engine {
class Transform;
}
class SettingsScreen;

namespace SettingsPanel {
// On top of everything already on `canvas`: build it after the scene's other dialogs.
SettingsScreen* Build(engine::Transform* canvas);
}  // namespace SettingsPanel
