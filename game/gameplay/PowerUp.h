// PowerUp: the four power-ups a game can be given (from the shop or the power-up panel) and what
// each changes; the controller's PowerUp(id) applies them.
#pragma once

enum PowerUpId {
    POWERUP_RAINBOW = 0,     // the launcher's bubble becomes a rainbow bubble
    POWERUP_BOMB = 1,        // ... or a bomb bubble
    POWERUP_LONG_ARROW = 2,  // the aiming line reaches further for the rest of the game
    POWERUP_MORE_SHOTS = 3,  // five more shots
};

struct PowerUp {
    static constexpr int RAINBOW_KIND = 27;
    static constexpr int BOMB_KIND = 26;
    static constexpr int MORE_SHOTS = 5;
};
