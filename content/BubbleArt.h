// BubbleArt: the procedurally painted pictures of the game scene: every bubble kind, the frost and
// thunder overlays, the bird inside dragon bubbles, the shot trail, small effects and the backdrop.
// Each picture is painted once per process into an engine texture and shared.
#pragma once
#include "engine/Math.h"
#include "engine/Render.h"

class BubbleArt {
public:
    // World size of a bubble picture before the bubble's scale.
    static constexpr float BUBBLE_UNITS = 0.64f;
    static constexpr int BUBBLE_PIXELS = 128;

    // The six colours in template slot order.
    static engine::Color SlotColor(int slot);

    static engine::SpriteRef ColourBubble(int slot);
    // The shape that slot's colour carries for players who tell colours apart poorly: ring,
    // triangle, square, diamond, star, cross. Signed distance at p, the shape filling the unit
    // circle (negative inside).
    static float SymbolDistance(int slot, engine::Vector2 p);
    // That shape in white with a dark rim, laid over a bubble picture of the slot.
    static engine::SpriteRef Symbol(int slot);
    static engine::SpriteRef SpreadingBubble(int slot);
    static engine::SpriteRef Locker(int kind);   // 0 or 1
    static engine::SpriteRef Monster(int kind);  // 0 or 1
    static engine::SpriteRef MonsterEyes(int kind);
    static engine::SpriteRef BlackHole();
    static engine::SpriteRef Transparent();
    static engine::SpriteRef Coin();
    static engine::SpriteRef DragonGlass(int kind);  // 0..4
    static engine::SpriteRef DragonShine();
    static engine::SpriteRef Bird(int kind);
    static engine::SpriteRef Bomb();
    static engine::SpriteRef Rainbow();
    static engine::SpriteRef Frost(int level);  // 1 or 2
    static engine::SpriteRef Thunder();

    static engine::SpriteRef Burst(engine::Color tint);
    static engine::SpriteRef Launcher();
    static constexpr int BACKDROPS = 3;
    static engine::SpriteRef Backdrop(int variant = 0);
};
