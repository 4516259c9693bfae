/*
 * Computes the pixels of bubbles, plates, gradients and glows in code and registers them as named
 * textures. Each painting function first looks its name up and returns the texture found, so the
 * pixels are computed only when the name is unknown. Bubble, Plate and Glow hand over a painter
 * that fills a band of rows, while Gradient fills its whole buffer at once. Shapes are worked out
 * as distances from an edge or a centre, which become alpha and colour mixes. BubbleSprite wraps
 * the bubble textures in sprites kept per slot.
 */
#include "content/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/Painter.h"

using engine::Color;
using engine::TextureId;
using engine::Textures;

using engine::Mathf::Clamp01;
using engine::Mathf::Smoothstep;
using paint::Mix;

namespace {

uint32_t Pack(float r, float g, float b, float a) {
    return Painter::Argb({r, g, b, a});
}

// Fraction of a pixel that lies inside an edge at signed distance d (negative inside), in pixels.
float Coverage(float d) {
    // The edge fades over one pixel: d = -0.5 gives 1, d = 0 gives 0.5, d = 0.5 gives 0.
    return Clamp01(0.5f - d);
}

}  // namespace

Color Art::BubbleColor(int slot) {
    static const Color colors[kBubbleColors] = {
        {0.90f, 0.13f, 0.17f}, {1.00f, 0.52f, 0.05f}, {1.00f, 0.86f, 0.10f},
        {0.22f, 0.78f, 0.25f}, {0.13f, 0.45f, 0.95f}, {0.62f, 0.25f, 0.85f},
    };
    // In C++ the remainder of a negative number is negative, hence the second step: with six
    // colours, slot -1 gives -1, then 5, and slot 6 gives 0.
    return colors[((slot % kBubbleColors) + kBubbleColors) % kBubbleColors];
}

TextureId Art::Bubble(int slot, int size) {
    // Wrapped before the name is built, so that slots of the same colour share one texture.
    slot = ((slot % kBubbleColors) + kBubbleColors) % kBubbleColors;
    std::string name = "bubble" + std::to_string(slot) + "_" + std::to_string(size);
    if (TextureId id = Textures::Find(name)) return id;

    const Color base = BubbleColor(slot);
    // The painter holds copies of base and size, and works out each pixel from its own x and y
    // alone, so a band does not depend on other rows.
    return Textures::CreatePainted(name, size, size, [base, size](int firstRow, int endRow, uint32_t* rows) {
        const Color deep{base.r * 0.35f, base.g * 0.35f, base.b * 0.45f};
        // Light from the upper left and a little in front (texture y runs down).
        const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
        const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
        // One pixel is left free on each side so the soft rim is not cut off by the picture's
        // border.
        const float radius = size * 0.5f - 1.0f, centre = size * 0.5f;
        for (int y = firstRow; y < endRow; ++y) {
            // The buffer begins at firstRow, not at the top of the picture.
            uint32_t* row = rows + static_cast<size_t>(y - firstRow) * size;
            for (int x = 0; x < size; ++x) {
                float dx = (x + 0.5f - centre) / radius, dy = (y + 0.5f - centre) / radius;
                float r = std::sqrt(dx * dx + dy * dy);
                // r is in radii, so the distance is scaled back to pixels for Coverage.
                float alpha = Coverage((r - 1.0f) * radius);
                float rc = std::min(r, 1.0f);
                float nz = std::sqrt(std::max(0.0f, 1.0f - rc * rc));
                // Beyond the rim the direction is brought back to length 1, so the half-covered
                // edge pixels are lit like the rim itself.
                float nx = r > 1 ? dx / r : dx, ny = r > 1 ? dy / r : dy;
                float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);

                Color c = Mix(deep, base, 0.25f + 0.85f * diffuse);
                // Reflected light along the lower right rim reads as glass rather than plastic.
                float rim = Smoothstep(0.70f, 1.0f, rc) * Clamp01(0.6f * (dx + dy) + 0.3f);
                c = Mix(c, Mix(base, Color::white(), 0.35f), rim * 0.55f);
                // A darker outline keeps neighbouring bubbles of one colour apart.
                c = Mix(c, deep, Smoothstep(0.88f, 1.0f, rc) * 0.6f);
                // Sharp specular spot and a soft window-shaped gloss above it.
                float hx = dx + 0.36f, hy = dy + 0.42f;
                float spot = 1.0f - Smoothstep(0.0f, 0.20f, std::sqrt(hx * hx * 1.4f + hy * hy * 2.2f));
                float gloss = (1.0f - Smoothstep(0.10f, 0.55f, std::sqrt(hx * hx * 0.9f + hy * hy * 1.6f))) * 0.45f;
                // At the centre of the highlight the sum is 0.95 + 0.45 = 1.4, so it is limited to
                // pure white.
                c = Mix(c, Color::white(), Clamp01(spot * 0.95f + gloss));
                row[x] = Pack(c.r, c.g, c.b, alpha);
            }
        }
    });
}

engine::SpriteRef Art::BubbleSprite(int slot) {
    // These outlive a clearing of the textures, which is why the texture id is compared on every
    // call.
    static engine::SpriteRef sprites[kBubbleColors];
    slot = ((slot % kBubbleColors) + kBubbleColors) % kBubbleColors;
    TextureId id = Bubble(slot);
    // Textures can be cleared between tests; a sprite of a stale id is made again.
    if (!sprites[slot] || sprites[slot]->texture != id) sprites[slot] = engine::Sprite::FromTexture(id, 128.0f);
    return sprites[slot];
}

TextureId Art::Plate(const std::string& name, int width, int height, float radius, Color top, Color bottom, Color rim) {
    // The name alone is the key: a second call with the same name but another size or other
    // colours gets the first plate.
    if (TextureId id = Textures::Find(name)) return id;
    return Textures::CreatePainted(name, width, height, [=](int firstRow, int endRow, uint32_t* rows) {
        const float hw = width * 0.5f, hh = height * 0.5f;
        const float rimWidth = std::max(1.5f, height * 0.04f);
        for (int y = firstRow; y < endRow; ++y) {
            uint32_t* row = rows + static_cast<size_t>(y - firstRow) * width;
            for (int x = 0; x < width; ++x) {
                // Signed distance to the rounded rectangle, in pixels.
                float qx = std::fabs(x + 0.5f - hw) - (hw - radius), qy = std::fabs(y + 0.5f - hh) - (hh - radius);
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                // For a 100 x 40 plate of radius 10, the leftmost pixel at mid-height has qx = 9.5
                // and qy below 0, so d = 9.5 - 10 = -0.5, just inside the edge.
                float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
                float t = (y + 0.5f) / height;
                Color c = Mix(top, bottom, t);
                // A bright band on the upper half gives the plate some relief.
                c = Mix(c, Color::white(), (1.0f - Smoothstep(0.0f, 0.5f, t)) * 0.18f);
                // -d is the depth inside the plate: the rim colour is full at shallow depths and
                // gone half a pixel past rimWidth.
                c = Mix(c, rim, Coverage(-d - rimWidth));
                // The opacity of the whole plate comes from the top colour.
                row[x] = Pack(c.r, c.g, c.b, Coverage(d) * top.a);
            }
        }
    });
}

TextureId Art::Gradient(const std::string& name, Color top, Color bottom, int height) {
    if (TextureId id = Textures::Find(name)) return id;
    std::vector<uint32_t> px(static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour; height must be at
        // least 2.
        Color c = Mix(top, bottom, float(y) / float(height - 1));
        for (int x = 0; x < 4; ++x) px[static_cast<size_t>(y) * 4 + x] = Pack(c.r, c.g, c.b, c.a);
    }
    return Textures::Create(name, 4, height, std::move(px));
}

TextureId Art::Glow(int size) {
    std::string name = "glow_" + std::to_string(size);
    if (TextureId id = Textures::Find(name)) return id;
    return Textures::CreatePainted(name, size, size, [size](int firstRow, int endRow, uint32_t* rows) {
        for (int y = firstRow; y < endRow; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                // Distance 1 is the middle of each side, so the corners are fully clear.
                float a = 1.0f - Smoothstep(0.0f, 1.0f, std::sqrt(dx * dx + dy * dy));
                // Squaring makes the light fall off faster: halfway out, 0.5 becomes 0.25.
                rows[static_cast<size_t>(y - firstRow) * size + x] = Pack(1, 1, 1, a * a);
            }
    });
}
