// Painter: a small anti-aliased raster painter for the interface and the cat: shapes given by signed
// distance functions, laid over one another, then made into an engine texture.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"

class Painter {
public:
    // Coordinates run from -1 to 1 up the height (y up); x covers the same units across.
    using Sdf = std::function<float(engine::Vector2)>;
    using Shade = std::function<engine::Color(engine::Vector2)>;

    Painter(int width, int height);

    void Fill(const Sdf& sdf, const Shade& shade);
    void Fill(const Sdf& sdf, engine::Color c);
    // A soft glow around a shape, fading out over `spread` units.
    void Glow(const Sdf& sdf, engine::Color c, float spread);
    // Every pixel set to the shade at four points inside it, averaged by their alpha: for soft
    // effect pictures given as one shade over the whole picture rather than as shapes.
    void Supersample(const Shade& shade);

    // A colour as a texture pixel, 0xAARRGGBB, each channel held to 0..1 and rounded.
    static uint32_t Argb(engine::Color c);

    // The picture as a texture (found by name when it was made before).
    engine::TextureId Make(const std::string& name) const;
    engine::SpriteRef Sprite(const std::string& name, float pixelsPerUnit = 100.0f,
                             engine::Vector2 pivot = {0.5f, 0.5f}) const;

    // Shapes.
    static float Circle(engine::Vector2 p, engine::Vector2 c, float r);
    static float Ellipse(engine::Vector2 p, engine::Vector2 c, engine::Vector2 r);
    static float Box(engine::Vector2 p, engine::Vector2 c, engine::Vector2 half, float round = 0);
    static float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float width);
    // A five-pointed star, point up, with outer radius r and inner radius ri.
    static float Star(engine::Vector2 p, engine::Vector2 c, float r, float ri);
    static float Triangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

private:
    // src laid over dst at coverage cover, straight alpha; nothing covered leaves dst exactly as it was.
    static void Over(engine::Color& dst, engine::Color src, float cover);

    int w_, h_;
    std::vector<engine::Color> px_;
};

// Colour helpers for the pictures painted with it.
namespace paint {
inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color::Lerp(a, b, t);
}
inline engine::Color WithAlpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}
}  // namespace paint
