// Painter: coverage from the signed distance, "over" blending, and the shape distances.
#include "content/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using engine::Color;
using engine::Vector2;

using engine::Mathf::Clamp01;

namespace {
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

uint32_t Painter::Argb(Color c) {
    // lround without the library call (every pixel of every picture comes through here): a float
    // of 0..255 plus a half is exact in a double, so cutting it rounds halves up as lround does.
    auto b = [](float v) {
        const double x = Clamp01(v) * 255.0f;
        return x >= 0 ? uint32_t(x + 0.5) : uint32_t(std::lround(x));
    };
    return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

Painter::Painter(int width, int height) : Painter(width, height, 0, height) {}

// The aspect comes from the whole picture's size, not the band's, so a point has the same
// coordinates in whichever band it is painted. The pixels start fully transparent, and an endRow
// at or below firstRow gives an empty band.
Painter::Painter(int width, int height, int firstRow, int endRow)
    : w_(width),
      h_(height),
      firstRow_(firstRow),
      endRow_(endRow),
      aspect_(float(width) / float(height)),
      px_(size_t(width) * size_t(std::max(0, endRow - firstRow)), Color(0, 0, 0, 0)) {}

// The caller provides room for width times the band's row count; out[0] is the left pixel of
// firstRow_.
void Painter::Write(uint32_t* out) const {
    for (size_t i = 0; i < px_.size(); ++i) out[i] = Argb(px_[i]);
}

std::vector<uint32_t> Painter::Pixels() const {
    std::vector<uint32_t> out(px_.size());
    Write(out.data());
    return out;
}

// The name alone decides: when it is already taken, this painter's pixels are ignored, so
// different pictures need different names.
engine::TextureId Painter::Make(const std::string& name) const {
    if (engine::TextureId id = engine::Textures::Find(name)) return id;
    return engine::Textures::Create(name, w_, h_, Pixels());
}

engine::SpriteRef Painter::Sprite(const std::string& name, float pixelsPerUnit, Vector2 pivot) const {
    return engine::Sprite::FromTexture(Make(name), pixelsPerUnit, pivot);
}

// The closure keeps `paint` beyond this call, so whatever it captures must still be valid when the
// rows are painted.
engine::TextureId Painter::Later(const std::string& name, int width, int height, Picture paint, bool paintAhead) {
    if (engine::TextureId id = engine::Textures::Find(name)) return id;
    return engine::Textures::CreatePainted(
        name, width, height,
        [paint = std::move(paint), width, height](int firstRow, int endRow, uint32_t* rows) {
            Painter band(width, height, firstRow, endRow);
            paint(band);
            band.Write(rows);
        },
        paintAhead);
}

engine::SpriteRef Painter::LaterSprite(const std::string& name, int width, int height, Picture paint,
                                       float pixelsPerUnit, Vector2 pivot, bool paintAhead) {
    return engine::Sprite::FromTexture(Later(name, width, height, std::move(paint), paintAhead), pixelsPerUnit, pivot);
}

float Painter::Circle(Vector2 p, Vector2 c, float r) {
    return (p - c).magnitude() - r;
}

// Zero on the outline, but a true distance only for a circle. With radii (2, 1), a point 4 along
// the x axis gives k = 2 and a result of 1, though the edge is 2 away. Neither radius may be 0.
float Painter::Ellipse(Vector2 p, Vector2 c, Vector2 r) {
    Vector2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    float k = q.magnitude();
    return (k - 1) * std::min(r.x, r.y);
}

// The box is shrunk by `round` and the distance then lowered by it, so rounded corners leave the
// outer size at `half`.
float Painter::Box(Vector2 p, Vector2 c, Vector2 half, float round) {
    Vector2 d{std::abs(p.x - c.x) - half.x + round, std::abs(p.y - c.y) - half.y + round};
    Vector2 m{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return m.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - round;
}

float Painter::Segment(Vector2 p, Vector2 a, Vector2 b, float width) {
    Vector2 ab = b - a, ap = p - a;
    float len2 = Vector2::Dot(ab, ab);
    // When both ends coincide, t stays 0 instead of dividing by zero, and the shape is a disc of
    // diameter `width`.
    float t = len2 > 0 ? Clamp01(Vector2::Dot(ap, ab) / len2) : 0;
    return (p - (a + ab * t)).magnitude() - width * 0.5f;
}

float Painter::Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    auto edge = [&](Vector2 u, Vector2 v) { return Segment(p, u, v, 0); };
    float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
    float s1 = Cross(b - a, p - a), s2 = Cross(c - b, p - b), s3 = Cross(a - c, p - c);
    // Accepting all signs alike, positive or negative, lets the corners come in either winding
    // order.
    bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

float Painter::Star(Vector2 p, Vector2 c, float r, float ri) {
    using engine::kPi;
    Vector2 pts[10];
    for (int i = 0; i < 10; ++i) {
        float ang = kPi / 2 + i * kPi / 5;
        float rr = i % 2 == 0 ? r : ri;
        pts[i] = {c.x + rr * std::cos(ang), c.y + rr * std::sin(ang)};
    }
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at 9, which closes the outline.
    for (int i = 0, j = 9; i < 10; j = i++) {
        d = std::min(d, Segment(p, pts[j], pts[i], 0));
        // Even-odd test: each edge crossed to the right of p flips `inside`. The y comparison also
        // rules out level edges, so the division below never meets a zero.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}
