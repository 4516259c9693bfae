// The title scene "HomeScene": sky, drifting clouds and hills, falling stars, the game's name, the
// cat, and the level-mode and endless-mode buttons.
#pragma once
#include "game/scenes/SceneNames.h"

class TitleScene {
public:
    static constexpr const char* NAME = SceneNames::HOME;
    static void Build();
};
