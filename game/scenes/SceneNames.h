// The names of the four scenes, the only ones the game moves between.
#pragma once

namespace SceneNames {
constexpr const char* TRANSITION = "TransitionScene";
constexpr const char* HOME = "HomeScene";
constexpr const char* LEVEL_SELECT = "LevelSelect";
constexpr const char* GAME = "GameSceneHybrid";
}  // namespace SceneNames
