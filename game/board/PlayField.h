// PlayField: where the walls and the board's resting limits stand, in world units. The gameplay
// controller fits it to the screen when a game starts; the board, its bubbles and the aiming line
// read it.
#pragma once

struct PlayField {
    // x of the side walls that shots and the aiming line bounce off.
    float LeftWall = -2.15f;
    float RightWall = 2.2f;
    // y of the top and bottom of the field; a shot past either is spent.
    float TopWall = 4.0f;
    float BotWall = -4.0f;
    // The board glides between these: its lowest row rests no lower than BotLimit, and its top
    // line no lower than TopLimit.
    float BotLimit = -0.2f;
    float TopLimit = 3.0f;
};
