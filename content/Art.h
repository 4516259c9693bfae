// Procedural pictures: shaded bubbles in six colours, rounded button plates and gradients, drawn
// into engine textures (no image files needed). The larger ones are painted when first needed.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Render.h"

class Art {
public:
    static constexpr int kBubbleColors = 6;
    // The six bubble colours, in slot order: red, orange, yellow, green, blue, purple.
    static engine::Color BubbleColor(int slot);
    // A shaded sphere with a glossy highlight; made on first use, then shared.
    static engine::TextureId Bubble(int slot, int size = 128);
    static engine::SpriteRef BubbleSprite(int slot);

    // A rounded plate with a vertical gradient and a light rim (buttons, panels).
    static engine::TextureId Plate(const std::string& name, int width, int height, float radius, engine::Color top,
                                   engine::Color bottom, engine::Color rim);
    // A vertical gradient, top colour to bottom colour.
    static engine::TextureId Gradient(const std::string& name, engine::Color top, engine::Color bottom,
                                      int height = 256);
    // A soft round glow, white, fading to transparent at the edge.
    static engine::TextureId Glow(int size = 64);
};
