// SceneBasics: what every scene holds: a camera, the event system and the one audio player.
#pragma once
#include "engine/Math.h"

namespace engine {
class Camera;
}

namespace SceneBasics {
// Half the visible height in world units, the same in every scene.
constexpr float VIEW_HALF_HEIGHT = 3.75f;
engine::Camera* Build(engine::Color background);
// The notice that progress is not being kept, on a canvas of its own over the scene and its
// buttons, under its dialogs (which then take the player's eye) and fades; its middle `at` from the bottom middle of
// the screen in canvas units: each scene puts it where it covers none of its buttons. It lets every touch through.
void ProgressNotice(engine::Vector2 at);
}  // namespace SceneBasics
