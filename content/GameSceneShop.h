// GameSceneShop: the game scene's shop (its button, the sliding panel with the four priced power-
// ups over a dimming image), the coin tokens and where they fly, the squirrel counter with its face
// token, the little squirrel a freed bird leaves behind, and the adverts object with its
// substitute service.
#pragma once
#include "engine/Prefab.h"

namespace engine {
class Text;
}
class GameplayController;
struct GameplaySceneParts;
class GameSceneController;

class GameSceneShop {
public:
    // Where coin tokens fly: the coin of the purse, in canvas units.
    static constexpr float COIN_TARGET_X = 408, COIN_TARGET_Y = 104;
    // The panel waits this far right of its place, off the 480-unit canvas.

    // Builds it all and wires it to the play, the scene controller and the purse label.
    static void Build(GameplaySceneParts& gameplay, GameSceneController& sc, engine::Text* purseLabel);
    // The little squirrel a freed bird leaves behind, for the template manager.
    static engine::PrefabRef LittleSquirrelTemplate();
    // The one adverts object of the process; made again in every scene, a duplicate removes itself.
    static void BuildAdverts();
};
