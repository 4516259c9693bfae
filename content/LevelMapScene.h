// The level map scene "LevelSelect": a scroll view over a winding path through twelve regions with
// the 120 level buttons, the squirrel icon, the back button, the play dialog and the fade.
#pragma once
#include "engine/Math.h"
#include "game/scenes/SceneNames.h"

class LevelMapScene {
public:
    static constexpr const char* NAME = SceneNames::LEVEL_SELECT;
    static constexpr float BUTTON_SIZE = 64;
    // The icon's pin point stands this far above the centre of its button (canvas units).
    static constexpr engine::Vector3 ICON_OFFSET{0, 22, 0};
    // Seconds the built map takes to show through the loading picture that covers it.
    static constexpr float REVEAL_TIME = 0.1f;
    static void Build();
};
