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
}  // namespace SceneBasics
