// The scenes the program knows by name, and the one it opens first.
#pragma once
#include <string>

namespace engine {
class SceneManager;
}

void RegisterScenes(engine::SceneManager& scenes);
// The scene a plain start opens.
std::string FirstSceneName();
