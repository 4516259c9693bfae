// The scenes the program knows by name, and the one it opens first.
#pragma once
#include <string>

#include "engine/Math.h"

namespace engine {
class SceneManager;
}

// The logical screen every scene is laid out on, in canvas units: a portrait phone. Also the
// default window size and the screen of input scripts (origin top left there).
inline constexpr engine::Vector2 kScreenSize{480, 800};

// Registers the scenes and sets the engine's canvas to kScreenSize.
void RegisterScenes(engine::SceneManager& scenes);
// The scene a plain start opens.
std::string FirstSceneName();
