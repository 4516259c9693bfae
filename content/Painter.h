// Painter: a small anti-aliased raster painter for the interface and the cat: shapes given by signed
// distance functions, laid over one another, then made into an engine texture.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"

class Painter {
public:
    // Coordinates run from -1 to 1 up the height (y up); x covers the same units across.
    using Sdf = std::function<float(engine::Vector2)>;
    using Shade = std::function<engine::Color(engine::Vector2)>;

    Painter(int width, int height);

    // The shapes and shades are called for every pixel: they are taken as they come (a lambda is
    // inlined into the loop) rather than wrapped in a std::function, which would cost a call each.
    template <class SdfFn, class ShadeFn>
    requires std::is_invocable_r_v<engine::Color, const ShadeFn&, engine::Vector2>
    void Fill(const SdfFn& sdf, const ShadeFn& shade);
    template <class SdfFn>
    void Fill(const SdfFn& sdf, engine::Color c) {
        Fill(sdf, [c](engine::Vector2) { return c; });
    }
    // A soft glow around a shape, fading out over `spread` units.
    template <class SdfFn>
    void Glow(const SdfFn& sdf, engine::Color c, float spread);
    // Every pixel set to the shade at four points inside it, averaged by their alpha: for soft
    // effect pictures given as one shade over the whole picture rather than as shapes.
    template <class ShadeFn>
    void Supersample(const ShadeFn& shade);

    // A colour as a texture pixel, 0xAARRGGBB, each channel held to 0..1 and rounded.
    static uint32_t Argb(engine::Color c);

    // The picture as a texture (found by name when it was made before).
    engine::TextureId Make(const std::string& name) const;
    // Its size and its pixels as a texture takes them: for a picture painted away from the engine
    // (on a worker thread) and made a texture later.
    int width() const { return w_; }
    int height() const { return h_; }
    std::vector<uint32_t> Pixels() const;
    engine::SpriteRef Sprite(const std::string& name, float pixelsPerUnit = 100.0f,
                             engine::Vector2 pivot = {0.5f, 0.5f}) const;

    // A picture painted when it is first needed rather than now: when it is first drawn, or
    // earlier in a frame's spare time (engine::Textures::PaintAhead) unless paintAhead is false (a
    // picture that may never be shown, such as one of several backdrops). `paint` is called with a
    // painter of width x height, perhaps several times, each painting a band of its rows, so it
    // must paint the same picture every time. Found by name when it was made before.
    using Picture = std::function<void(Painter&)>;
    static engine::TextureId Later(const std::string& name, int width, int height, Picture paint,
                                   bool paintAhead = true);
    static engine::SpriteRef LaterSprite(const std::string& name, int width, int height, Picture paint,
                                         float pixelsPerUnit = 100.0f, engine::Vector2 pivot = {0.5f, 0.5f},
                                         bool paintAhead = true);

    // Shapes.
    static float Circle(engine::Vector2 p, engine::Vector2 c, float r);
    static float Ellipse(engine::Vector2 p, engine::Vector2 c, engine::Vector2 r);
    static float Box(engine::Vector2 p, engine::Vector2 c, engine::Vector2 half, float round = 0);
    static float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float width);
    // A five-pointed star, point up, with outer radius r and inner radius ri.
    static float Star(engine::Vector2 p, engine::Vector2 c, float r, float ri);
    static float Triangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

private:
    // Only rows firstRow..endRow-1 of the picture (a band painted by Later); px_ holds those rows.
    Painter(int width, int height, int firstRow, int endRow);
    // The band's pixels as texture pixels, from `out` on (row firstRow_ of the whole picture).
    void Write(uint32_t* out) const;

    // src laid over dst at coverage cover, straight alpha; nothing covered leaves dst exactly as it was.
    static void Over(engine::Color& dst, engine::Color src, float cover) {
        const float a = engine::Mathf::Clamp01(src.a * cover);
        if (a <= 0) return;
        const float out = a + dst.a * (1 - a);
        dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
        dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
        dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
        dst.a = out;
    }
    // The point at the centre of pixel (x, y).
    float PointX(int x) const { return ((x + 0.5f) / w_ * 2 - 1) * aspect_; }
    float PointY(int y) const { return 1 - (y + 0.5f) / h_ * 2; }

    int w_, h_;
    int firstRow_, endRow_;
    float aspect_;
    std::vector<engine::Color> px_;
};

template <class SdfFn, class ShadeFn>
requires std::is_invocable_r_v<engine::Color, const ShadeFn&, engine::Vector2>
void Painter::Fill(const SdfFn& sdf, const ShadeFn& shade) {
    const float pixel = 2.0f / float(h_);
    // Each column's x is the same on every row.
    std::vector<float> columns(static_cast<size_t>(w_));
    for (int x = 0; x < w_; ++x) columns[size_t(x)] = PointX(x);
    for (int y = firstRow_; y < endRow_; ++y) {
        engine::Color* row = px_.data() + size_t(y - firstRow_) * w_;
        const float py = PointY(y);
        for (int x = 0; x < w_; ++x) {
            const engine::Vector2 p{columns[size_t(x)], py};
            const float d = sdf(p);
            if (d > pixel) continue;
            Over(row[x], shade(p), engine::Mathf::Clamp01(0.5f - d / pixel));
        }
    }
}

template <class SdfFn>
void Painter::Glow(const SdfFn& sdf, engine::Color c, float spread) {
    Fill([&](engine::Vector2 p) { return sdf(p) - spread; },
         [&](engine::Vector2 p) {
             float t = engine::Mathf::Clamp01(1 - std::max(0.0f, sdf(p)) / spread);
             return engine::Color(c.r, c.g, c.b, c.a * t * t);
         });
}

template <class ShadeFn>
void Painter::Supersample(const ShadeFn& shade) {
    for (int y = firstRow_; y < endRow_; ++y) {
        engine::Color* row = px_.data() + size_t(y - firstRow_) * w_;
        for (int x = 0; x < w_; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < 4; ++s) {
                float sx = (x + 0.25f + 0.5f * float(s % 2)) / float(w_);
                float sy = (y + 0.25f + 0.5f * float(s / 2)) / float(h_);
                engine::Color c = shade(engine::Vector2{(sx * 2 - 1) * aspect_, 1 - sy * 2});
                float ca = engine::Mathf::Clamp01(c.a);
                r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
            }
            row[x] = a > 0 ? engine::Color(r / a, g / a, b / a, a / 4) : engine::Color(0, 0, 0, 0);
        }
    }
}

// Colour helpers for the pictures painted with it.
namespace paint {
inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color::Lerp(a, b, t);
}
inline engine::Color WithAlpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}
}  // namespace paint
