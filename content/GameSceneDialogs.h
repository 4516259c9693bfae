// GameSceneDialogs: the game scene's interface beyond the score display: the level badge, the coin
// counter, the pause button, the power-up panel, the cat, the fade, and the pause, win and lose
// menus with the rating, out-of-shots and not-enough-coins offers, all painted in code.
#pragma once

class GameplayController;
struct GameplaySceneParts;
class GameSceneController;

class GameSceneDialogs {
public:
    // Where the cat sits, right of the launcher, in world units (its feet).
    static constexpr float CAT_X = 0.82f;
    static constexpr float CAT_Y = -3.62f;
    // The power-up panel's charge when a game begins: none. Popping shots earn it, so a rainbow or
    // a bomb is a reward of play and the shop's power-ups keep their worth.
    static constexpr float STARTING_CHARGE = 0.0f;

    // Builds it all, wires the controllers to it and returns the scene's menu controller.
    static GameSceneController* Build(GameplayController& gc, GameplaySceneParts& gameplay);
};
