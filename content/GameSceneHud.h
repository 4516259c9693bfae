// The game scene's head-up display: the score, the star bar with its three markers and the place
// where the lost-shot pop-up appears, on a canvas over the play field.
#pragma once
#include "engine/Math.h"
#include "engine/Render.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine
class GameplayController;
struct GameplaySceneParts;

class GameSceneHud {
public:
    static constexpr float STAR_BAR_WIDTH = 154;  // the three-star marker sits at 140, the bar ends at 110 %
    static constexpr float STAR_BAR_HEIGHT = 18;

    // Builds the display and sets the controller's references to it.
    static void Build(GameplaySceneParts& gameplay);
};
