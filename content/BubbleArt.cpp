// BubbleArt: the pictures of the game scene, painted with the Painter.
#include "content/BubbleArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/Painter.h"

using engine::Color;
using engine::SpriteRef;
using engine::Vector2;

using engine::Mathf::Clamp01;
using engine::Mathf::Smoothstep;
using paint::Mix;
using paint::WithAlpha;

namespace {

// Factors above 1 brighten until a channel reaches 1, after which the hue shifts; alpha is left as
// it was.
Color Scale(Color c, float k) {
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}

// Turns counterclockwise with y pointing up: (1, 0) by 90 degrees becomes (0, 1).
Vector2 Rotate(Vector2 p, float degrees) {
    float a = degrees * engine::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Shapes as signed distances, made ahead of the point they are asked at.
auto Circle(Vector2 c, float r) {
    // The captures are copies, here and in the shapes below, so a shape may outlive the arguments
    // it was made from.
    return [c, r](Vector2 p) { return Painter::Circle(p, c, r); };
}
auto RingShape(Vector2 c, float r, float half) {
    // The half is half the stroke: radius 0.93 with half 0.05 covers 0.88 to 0.98.
    return [c, r, half](Vector2 p) { return std::fabs((p - c).magnitude() - r) - half; };
}
auto Capsule(Vector2 a, Vector2 b, float r) {
    // Takes the half thickness, while Segment is given the full width, hence the doubling.
    return [a, b, r](Vector2 p) { return Painter::Segment(p, a, b, 2 * r); };
}
// Unlike Painter::Ellipse, turned by degrees about its centre.
auto Ellipse(Vector2 c, float rx, float ry, float degrees) {
    return [=](Vector2 p) {
        // Turning the point backwards puts it in the ellipse's own axes, which is the same as
        // turning the ellipse forwards.
        Vector2 q = Rotate(p - c, -degrees);
        // k is 1 on the outline. Scaling by the shorter radius is exact along the short axis but
        // too small along the long one: with radii 0.4 and 0.2, a point at 0.6 on the long axis
        // gets 0.1 where the true distance is 0.2. The sign is right everywhere, so only the
        // softness of the edge is affected.
        float k = std::sqrt((q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry));
        return (k - 1) * std::min(rx, ry);
    };
}
auto Box(Vector2 c, Vector2 half, float round) {
    return [=](Vector2 p) { return Painter::Box(p, c, half, round); };
}
auto Polygon(std::vector<Vector2> pts) {
    // Finds the distance to the nearest edge and, in the same pass, whether the point is inside.
    // With no points the loop does not run and the large starting distance comes back, which means
    // outside.
    return [pts](Vector2 p) {
        float d = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the outline closes itself and the first
        // point need not be repeated.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, Painter::Segment(p, pts[j], pts[i], 0));
            // Each edge crossed by a ray to the right flips the flag, so an odd count means
            // inside. Comparing both ends with the same strict test counts a shared corner once
            // and skips level edges, which keeps the division from meeting zero.
            if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

// Leaves a margin of 0.08 before 1, into which horns, the fuse and the frost reach.
constexpr float kBallRadius = 0.92f;

// A glossy ball lit from the upper left, with a darker rim and a soft bounce light below.
Color BallShade(Color base, Vector2 p, float r) {
    float x = p.x / r, y = p.y / r;
    // Clamped so that a point just outside the ball gets z of 0 and not the root of a negative
    // number.
    float rr = std::min(1.0f, x * x + y * y);
    float z = std::sqrt(1 - rr);
    // This vector is already close to length 1 (its squares add up to 0.9992), so it is used
    // without dividing. A change to it must keep that length or the brightness shifts.
    const float lx = -0.48f, ly = 0.62f, lz = 0.62f;
    float diffuse = std::max(0.0f, x * lx + y * ly + z * lz);
    Color c = Scale(base, 0.42f + 0.72f * diffuse);
    // The first factor picks the lower right side, the second the outer zone, so the bounce shows
    // only where both hold.
    float bounce = Smoothstep(0.2f, 0.9f, (x * 0.55f - y * 0.8f)) * Smoothstep(0.55f, 0.95f, std::sqrt(rr));
    c = Mix(c, Scale(base, 1.25f), bounce * 0.35f);
    c = Mix(c, Scale(base, 0.42f), Smoothstep(0.82f, 1.0f, std::sqrt(rr)) * 0.55f);
    // Halfway between the light and a viewer straight ahead at (0, 0, 1). The high power below
    // keeps the shine to a small spot where the surface faces this direction.
    float hx = lx, hy = ly, hz = lz + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float shine = std::pow(std::max(0.0f, (x * hx + y * hy + z * hz) / hl), 60.0f);
    c = Mix(c, Color::white(), shine * 0.85f);
    // Put back last, so the mixes above cannot change the opacity asked for.
    c.a = base.a;
    return c;
}

void Ball(Painter& cv, Color base, float r = kBallRadius) {
    // A dark edge keeps bubbles apart from each other and from the backdrop.
    cv.Fill(Circle({0, 0}, r), WithAlpha(Scale(base, 0.35f), base.a));
    // The lit disc is 0.045 smaller than the dark one under it, and the ring left over is the
    // outline. Shading still uses the full r, so the lit part stops just before the ball's true
    // rim.
    cv.Fill(Circle({0, 0}, r - 0.045f), [base, r](Vector2 p) { return BallShade(base, p, r); });
}

void Gloss(Painter& cv, float r = kBallRadius, float strength = 0.6f) {
    // The centre, radii and angle of the ellipse are repeated inside the colour function and must
    // be changed in both places, or the fade no longer follows the shape.
    cv.Fill(Ellipse({-0.36f * r, 0.46f * r}, 0.34f * r, 0.17f * r, 38), [=](Vector2 p) {
        Vector2 q = Rotate(p - Vector2{-0.36f * r, 0.46f * r}, -38);
        // A squared distance, 0 in the centre and 1 on the outline, so a fade that starts at 0.2
        // begins about 45% of the way out.
        float k = (q.x * q.x) / (0.34f * 0.34f * r * r) + (q.y * q.y) / (0.17f * 0.17f * r * r);
        return WithAlpha(Color::white(), strength * (1 - Smoothstep(0.2f, 1.0f, k)));
    });
    cv.Fill(Circle({0.42f * r, -0.5f * r}, 0.07f * r), WithAlpha(Color::white(), 0.25f * strength));
}

// Built on first use and kept for the life of the process, so its entries can outlast the engine
// whose textures they name.
std::map<std::string, SpriteRef>& Cache() {
    static std::map<std::string, SpriteRef> cache;
    return cache;
}

// Painted when first drawn (or ahead, in a frame's spare time); paintAhead false for a picture
// that may not be shown at all.
SpriteRef Make(const std::string& name, int w, int h, float pixelsPerUnit, Painter::Picture paint,
               Vector2 pivot = {0.5f, 0.5f}, bool paintAhead = true) {
    auto& cache = Cache();
    // The texture table may have been cleared since (a new engine): then paint again.
    if (auto it = cache.find(name); it != cache.end()) {
        const engine::TextureData* tex = engine::Textures::Info(it->second->texture);
        if (tex && tex->name == name) return it->second;
    }
    engine::TextureId tex = Painter::Later(name, w, h, std::move(paint), paintAhead);
    auto sprite = engine::Sprite::FromTexture(tex, pixelsPerUnit, pivot);
    sprite->name = name;
    cache[name] = sprite;
    return sprite;
}

SpriteRef MakeBubble(const std::string& name, Painter::Picture paint) {
    return Make(name, BubbleArt::BUBBLE_PIXELS, BubbleArt::BUBBLE_PIXELS,
                BubbleArt::BUBBLE_PIXELS / BubbleArt::BUBBLE_UNITS, std::move(paint));
}

// The order differs from Art::BubbleColor (slot 1 is yellow here and orange there), so the slots
// of the two are not interchangeable. Rainbow blends neighbours in this order as well.
const Color kSlots[6] = {
    {0.93f, 0.18f, 0.22f, 1},  // red
    {1.00f, 0.78f, 0.10f, 1},  // yellow
    {0.30f, 0.80f, 0.22f, 1},  // green
    {0.15f, 0.80f, 0.92f, 1},  // cyan
    {0.16f, 0.36f, 0.95f, 1},  // blue
    {0.70f, 0.30f, 0.92f, 1},  // purple
};

void Star(Painter& cv, Vector2 c, float outer, float inner, Color col, float turn = 90) {
    std::vector<Vector2> pts;
    // Ten corners 36 degrees apart, alternating between the two radii, give five tips. The default
    // turn of 90 puts the first tip straight up.
    for (int i = 0; i < 10; ++i) {
        float a = (turn + i * 36.0f) * engine::kDeg2Rad;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    cv.Fill(Polygon(pts), col);
}

std::vector<Vector2> BoltPoints(float s, Vector2 c) {
    std::vector<Vector2> pts = {{0.18f, 0.78f}, {-0.34f, 0.02f}, {-0.02f, 0.02f}, {-0.20f, -0.78f},
                                {0.36f, 0.08f}, {0.04f, 0.08f},  {0.22f, 0.78f}};
    // Scaled about the origin first and then moved, so c is where the bolt's own zero point lands.
    for (auto& p : pts) p = {c.x + p.x * s, c.y + p.y * s};
    return pts;
}

void Padlock(Painter& cv, Color body, Color dark) {
    // Painted before the body, which covers its ends. The colour function clears everything below
    // 0.05, and the body reaches up to 0.12, so no gap shows between them.
    cv.Fill(RingShape({0, 0.12f}, 0.26f, 0.07f),
            [&](Vector2 p) { return p.y > 0.05f ? Scale(dark, 1.3f) : Color::clear(); });
    cv.Fill(Box({0, -0.18f}, {0.38f, 0.3f}, 0.08f), dark);
    // Smaller than the dark box by 0.05 on each side, which leaves a border of that width.
    cv.Fill(Box({0, -0.18f}, {0.33f, 0.25f}, 0.06f),
            [&](Vector2 p) { return Mix(Scale(body, 1.2f), Scale(body, 0.8f), Clamp01((0.1f - p.y) * 1.4f)); });
    cv.Fill(Circle({0, -0.12f}, 0.07f), dark);
    cv.Fill(Capsule({0, -0.14f}, {0, -0.3f}, 0.035f), dark);
}

}  // namespace

Color BubbleArt::SlotColor(int slot) {
    // The same wrap for negative and large slots as a true modulo: -1 gives 5.
    return kSlots[((slot % 6) + 6) % 6];
}

SpriteRef BubbleArt::ColourBubble(int slot) {
    Color base = SlotColor(slot);
    return MakeBubble("bubble-colour-" + std::to_string(slot), [base](Painter& cv) {
        Ball(cv, base);
        Gloss(cv);
    });
}

float BubbleArt::SymbolDistance(int slot, Vector2 p) {
    switch (((slot % 6) + 6) % 6) {
        case 0:
            return std::fabs(p.magnitude() - 0.7f) - 0.22f;
        case 1:
            return Painter::Triangle(p, {0, 1.0f}, {-0.95f, -0.72f}, {0.95f, -0.72f});
        case 2:
            return Painter::Box(p, {0, 0}, {0.74f, 0.74f}, 0.06f);
        case 3:
            return (std::fabs(p.x) + std::fabs(p.y) - 1.0f) * 0.7071f;
        case 4:
            return Painter::Star(p, {0, 0.04f}, 1.05f, 0.46f);
        default:
            return std::min(Painter::Segment(p, {-0.9f, 0}, {0.9f, 0}, 0.56f),
                            Painter::Segment(p, {0, -0.9f}, {0, 0.9f}, 0.56f));
    }
}

SpriteRef BubbleArt::Symbol(int slot) {
    return MakeBubble("bubble-symbol-" + std::to_string(slot), [slot](Painter& cv) {
        // Nearly half the bubble across: still a clear shape where the bubbles are drawn smallest.
        constexpr float kSize = 0.44f;
        auto shape = [slot](Vector2 p) { return BubbleArt::SymbolDistance(slot, p * (1 / kSize)) * kSize; };
        cv.Fill([&](Vector2 p) { return shape(p) - 0.07f; }, Color(0.08f, 0.06f, 0.12f, 0.7f));
        cv.Fill(shape, Color::white());
    });
}

SpriteRef BubbleArt::SpreadingBubble(int slot) {
    Color base = SlotColor(slot);
    return MakeBubble("bubble-spreading-" + std::to_string(slot), [base](Painter& cv) {
        Ball(cv, base);
        // Paint drops around a white swirl: it splashes its colour on its neighbours.
        for (int i = 0; i < 8; ++i) {
            // Eight drops 45 degrees apart, the even ones larger (0.09) than the odd ones (0.06).
            float a = i * 45.0f * engine::kDeg2Rad;
            cv.Fill(Circle({std::cos(a) * 0.6f, std::sin(a) * 0.6f}, i % 2 ? 0.06f : 0.09f),
                    WithAlpha(Color::white(), 0.9f));
        }
        cv.Fill(
            [](Vector2 p) {
                float r = p.magnitude();
                float a = std::atan2(p.y, p.x);
                // The absolute value repeats every half wave, so a factor of 1.5 gives three arms
                // that still meet at the seam where atan2 jumps from 180 to -180 degrees. The r
                // term bends them into a spiral.
                float arm = std::fabs(std::sin(a * 1.5f + r * 9.0f));
                // Beyond 0.42 the result is plainly outside. Within it, an arm is painted where
                // the wave is below 0.35; the factor 0.12 shrinks the wave to the scale of a
                // distance, so the edges come out narrow.
                return r > 0.42f ? 1.0f : (arm - 0.35f) * 0.12f;
            },
            WithAlpha(Color::white(), 0.85f));
        cv.Fill(Circle({0, 0}, 0.14f), Scale(base, 1.15f));
        Gloss(cv, kBallRadius, 0.5f);
    });
}

SpriteRef BubbleArt::Locker(int kind) {
    return MakeBubble("bubble-locker-" + std::to_string(kind), [kind](Painter& cv) {
        Color steel = kind == 0 ? Color(0.62f, 0.66f, 0.72f) : Color(0.42f, 0.36f, 0.34f);
        Ball(cv, steel);
        if (kind == 1) {
            // Crossed bands: the heavier locker that even a bomb leaves standing.
            Color band(0.25f, 0.2f, 0.2f);
            // The bands lie over the ball but under the padlock, which is painted later and hides
            // their crossing.
            cv.Fill(Capsule({-0.62f, -0.62f}, {0.62f, 0.62f}, 0.09f), band);
            cv.Fill(Capsule({-0.62f, 0.62f}, {0.62f, -0.62f}, 0.09f), band);
            for (Vector2 c : {Vector2{-0.45f, 0.45f}, {0.45f, 0.45f}, {-0.45f, -0.45f}, {0.45f, -0.45f}})
                cv.Fill(Circle(c, 0.05f), Color(0.75f, 0.7f, 0.6f));
        }
        Padlock(cv, kind == 0 ? Color(1.0f, 0.78f, 0.2f) : Color(0.85f, 0.55f, 0.25f), Color(0.28f, 0.2f, 0.1f));
        Gloss(cv, kBallRadius, 0.45f);
    });
}

SpriteRef BubbleArt::Monster(int kind) {
    return MakeBubble("bubble-monster-" + std::to_string(kind), [kind](Painter& cv) {
        Color skin = kind == 0 ? Color(0.45f, 0.78f, 0.2f) : Color(0.85f, 0.35f, 0.55f);
        // Before the ball, so that it covers the roots of the horns.
        if (kind == 1) {  // horns
            cv.Fill(Polygon({{-0.62f, 0.45f}, {-0.8f, 0.98f}, {-0.3f, 0.66f}}), Color(0.95f, 0.9f, 0.75f));
            cv.Fill(Polygon({{0.62f, 0.45f}, {0.8f, 0.98f}, {0.3f, 0.66f}}), Color(0.95f, 0.9f, 0.75f));
        }
        Ball(cv, skin);
        // Mouth with teeth.
        cv.Fill(Ellipse({0, -0.38f}, 0.46f, 0.2f, 0), Color(0.3f, 0.05f, 0.08f));
        // Five teeth centred from -0.32 to 0.32. Each is 0.14 wide on a spacing of 0.16, so a gap
        // of 0.02 stays between them; they point down from the upper lip.
        for (int i = -2; i <= 2; ++i)
            cv.Fill(Polygon({{i * 0.16f - 0.07f, -0.22f}, {i * 0.16f + 0.07f, -0.22f}, {i * 0.16f, -0.34f}}),
                    Color::white());
        cv.Fill(Ellipse({0, -0.5f}, 0.2f, 0.07f, 0), Color(0.9f, 0.35f, 0.4f));
        Gloss(cv, kBallRadius, 0.4f);
    });
}

// Holds the eyes alone, on the same canvas as Monster, so the sprite can be laid over the body and
// handled separately from it.
SpriteRef BubbleArt::MonsterEyes(int kind) {
    return MakeBubble("bubble-monster-eyes-" + std::to_string(kind), [kind](Painter& cv) {
        // Pupil and glint scale with the radius while the outline stays 0.03 wide, so the large
        // single eye and the small pair have equal outlines.
        auto eye = [&](Vector2 c, float r) {
            cv.Fill(Circle(c, r + 0.03f), Color(0.1f, 0.1f, 0.1f));
            cv.Fill(Circle(c, r), Color::white());
            cv.Fill(Circle({c.x + r * 0.2f, c.y - r * 0.15f}, r * 0.5f), Color(0.08f, 0.08f, 0.12f));
            cv.Fill(Circle({c.x + r * 0.05f, c.y + r * 0.1f}, r * 0.17f), Color::white());
        };
        if (kind == 0) {
            eye({-0.3f, 0.2f}, 0.2f);
            eye({0.3f, 0.2f}, 0.2f);
        } else {
            eye({0, 0.18f}, 0.3f);
        }
    });
}

SpriteRef BubbleArt::BlackHole() {
    return MakeBubble("bubble-blackhole", [](Painter& cv) {
        cv.Fill(Circle({0, 0}, 0.96f), [](Vector2 p) {
            float r = p.magnitude() / 0.96f;
            float a = std::atan2(p.y, p.x);
            // A whole number of waves round the circle (three) lets the pattern join at the seam
            // of atan2; the r term winds it inwards.
            float swirl = 0.5f + 0.5f * std::sin(a * 3.0f + r * 12.0f);
            Color glow = Mix(Color(0.55f, 0.2f, 0.95f), Color(0.25f, 0.75f, 1.0f), swirl);
            // Black up to 0.15, brightest near 0.85, then down to 40% of the glow at the rim.
            float k = Smoothstep(0.15f, 0.9f, r) * (1 - Smoothstep(0.85f, 1.0f, r) * 0.6f);
            Color c = Mix(Color(0.02f, 0.0f, 0.05f), glow, k * (0.4f + 0.6f * swirl));
            // The outer tenth fades to an alpha of 0.3, so the hole melts into the backdrop
            // instead of ending in a hard edge.
            c.a = 1 - Smoothstep(0.9f, 1.0f, r) * 0.7f;
            return c;
        });
        cv.Fill(Circle({0, 0}, 0.2f), Color(0, 0, 0, 1));
    });
}

SpriteRef BubbleArt::Transparent() {
    return MakeBubble("bubble-transparent", [](Painter& cv) {
        cv.Fill(Circle({0, 0}, kBallRadius), [](Vector2 p) {
            float r = p.magnitude() / kBallRadius;
            // Alpha climbs from 0.12 in the middle to 0.67 at the rim, which is what makes it look
            // hollow.
            return Color(0.85f, 0.95f, 1.0f, 0.12f + 0.55f * Smoothstep(0.65f, 1.0f, r));
        });
        cv.Fill(RingShape({0, 0}, kBallRadius - 0.02f, 0.02f), Color(1, 1, 1, 0.8f));
        Gloss(cv, kBallRadius, 0.8f);
    });
}

SpriteRef BubbleArt::Coin() {
    return MakeBubble("bubble-coin", [](Painter& cv) {
        cv.Fill(Circle({0, 0}, kBallRadius), [](Vector2 p) {
            float r = p.magnitude() / kBallRadius;
            return Color(0.95f, 0.95f, 0.8f, 0.15f + 0.5f * Smoothstep(0.7f, 1.0f, r));
        });
        // Slightly larger than the gold disc that follows, so 0.06 of brown is left as the coin's
        // edge.
        cv.Fill(Circle({0, 0}, 0.56f), Color(0.6f, 0.38f, 0.05f));
        cv.Fill(Circle({0, 0}, 0.5f),
                [](Vector2 p) { return Mix(Color(1.0f, 0.9f, 0.35f), Color(0.9f, 0.6f, 0.08f), Clamp01(0.5f - p.y)); });
        cv.Fill(RingShape({0, 0}, 0.4f, 0.025f), Color(0.75f, 0.5f, 0.05f));
        Star(cv, {0, 0}, 0.28f, 0.12f, Color(1.0f, 0.97f, 0.7f));
        cv.Fill(RingShape({0, 0}, kBallRadius - 0.02f, 0.02f), Color(1, 1, 1, 0.7f));
        Gloss(cv, kBallRadius, 0.7f);
    });
}

namespace {
// Indexed by kind in both DragonGlass and Bird, so a bird and its bubble of the same kind match in
// colour.
const Color kDragonTints[5] = {{0.45f, 0.85f, 0.4f, 1},
                               {1.0f, 0.55f, 0.7f, 1},
                               {0.45f, 0.7f, 1.0f, 1},
                               {1.0f, 0.75f, 0.3f, 1},
                               {0.75f, 0.5f, 1.0f, 1}};
}

SpriteRef BubbleArt::DragonGlass(int kind) {
    Color tint = kDragonTints[((kind % 5) + 5) % 5];
    return MakeBubble("bubble-dragon-" + std::to_string(kind), [tint](Painter& cv) {
        cv.Fill(Circle({0, 0}, kBallRadius), Scale(tint, 0.45f));
        cv.Fill(Circle({0, 0}, kBallRadius - 0.05f), [tint](Vector2 p) {
            float r = p.magnitude() / kBallRadius;
            Color c = Mix(Scale(tint, 1.25f), tint, r);
            // More see-through in the middle (0.55) than at the rim (0.9), so the dark disc below
            // shows most at the centre.
            c.a = 0.55f + 0.35f * Smoothstep(0.6f, 1.0f, r);
            return c;
        });
        // A ring of leaves: the nest the bird is kept in.
        for (int i = 0; i < 10; ++i) {
            float a = (i * 36.0f + 18.0f) * engine::kDeg2Rad;
            Vector2 c{std::cos(a) * 0.74f, std::sin(a) * 0.74f};
            // The turn is the leaf's own angle plus 90 degrees (i * 36 + 18 + 90), which lays its
            // long axis along the ring and not across it.
            cv.Fill(Ellipse(c, 0.13f, 0.06f, i * 36.0f + 108.0f), Scale(tint, 0.6f));
        }
    });
}

SpriteRef BubbleArt::DragonShine() {
    return MakeBubble("bubble-dragon-shine", [](Painter& cv) {
        Gloss(cv, kBallRadius, 0.75f);
        cv.Fill(RingShape({0, 0}, kBallRadius - 0.03f, 0.018f), Color(1, 1, 1, 0.55f));
    });
}

SpriteRef BubbleArt::Bird(int kind) {
    // The wrap must match DragonGlass. Just 15% of the tint is mixed in, so each bird stays mainly
    // yellow.
    Color feather = Mix(Color(1.0f, 0.74f, 0.12f), kDragonTints[((kind % 5) + 5) % 5], 0.15f);
    return MakeBubble("bird-" + std::to_string(kind), [feather](Painter& cv) {
        Color outline(0.25f, 0.12f, 0.05f);
        // The tail comes first so that the body hides where it joins; the wing, eye and beak
        // follow because they lie in front.
        cv.Fill(Polygon({{-0.5f, 0.05f}, {-0.78f, 0.22f}, {-0.72f, -0.12f}}), Scale(feather, 0.7f));  // tail
        cv.Fill(Circle({0, -0.02f}, 0.5f), outline);
        cv.Fill(Circle({0, -0.02f}, 0.46f), [feather](Vector2 p) { return BallShade(feather, p, 0.5f); });
        cv.Fill(Ellipse({0.05f, -0.2f}, 0.26f, 0.18f, 0), Mix(feather, Color::white(), 0.55f));   // belly
        cv.Fill(Ellipse({-0.18f, -0.04f}, 0.24f, 0.14f, -25), Scale(feather, 0.72f));             // wing
        cv.Fill(Polygon({{0.0f, 0.42f}, {0.08f, 0.62f}, {0.14f, 0.42f}}), Scale(feather, 0.8f));  // tuft
        cv.Fill(Circle({0.2f, 0.14f}, 0.12f), Color::white());
        cv.Fill(Circle({0.24f, 0.13f}, 0.065f), Color(0.05f, 0.05f, 0.08f));
        cv.Fill(Circle({0.22f, 0.16f}, 0.022f), Color::white());
        cv.Fill(Polygon({{0.38f, 0.06f}, {0.62f, -0.02f}, {0.38f, -0.1f}}), Color(1.0f, 0.45f, 0.1f));  // beak
    });
}

SpriteRef BubbleArt::Bomb() {
    return MakeBubble("bubble-bomb", [](Painter& cv) {
        cv.Fill(Capsule({0.3f, 0.62f}, {0.52f, 0.84f}, 0.05f), Color(0.55f, 0.4f, 0.25f));  // fuse
        // Smaller than a usual ball, to leave room for the fuse and its spark. The fuse is painted
        // earlier and starts inside this radius (0.3, 0.62 is 0.69 from the centre), so its lower
        // end is covered.
        Ball(cv, Color(0.2f, 0.2f, 0.24f), 0.8f);
        cv.Fill(Box({0.36f, 0.58f}, {0.12f, 0.08f}, 0.02f), Color(0.55f, 0.55f, 0.6f));
        Star(cv, {0.6f, 0.86f}, 0.2f, 0.08f, Color(1.0f, 0.6f, 0.1f), 20);
        // A smaller, paler star at the same place and turn gives the spark a bright core.
        Star(cv, {0.6f, 0.86f}, 0.1f, 0.04f, Color(1.0f, 0.95f, 0.5f), 20);
        cv.Fill(Circle({0, -0.05f}, 0.28f), Color(0.85f, 0.15f, 0.1f, 0.9f));
        Star(cv, {0, -0.05f}, 0.2f, 0.08f, Color(1.0f, 0.9f, 0.3f));
        Gloss(cv, 0.8f, 0.55f);
    });
}

SpriteRef BubbleArt::Rainbow() {
    return MakeBubble("bubble-rainbow", [](Painter& cv) {
        cv.Fill(Circle({0, 0}, kBallRadius), Color(0.25f, 0.2f, 0.3f));
        cv.Fill(Circle({0, 0}, kBallRadius - 0.045f), [](Vector2 p) {
            float a = std::atan2(p.y, p.x) * engine::kRad2Deg + 180.0f;
            float f = a / 60.0f;
            // The angle divided by 60 runs from 0 to 6. Exactly 360 degrees would give 6, one past
            // the table, so the remainder brings it back to 0.
            int i = int(f) % 6;
            // Each sixth keeps its own colour for the first 70% and blends to the next in the
            // rest: f of 2.5 is plain slot 2, and close to 3 it is nearly slot 3.
            Color c = Mix(kSlots[i], kSlots[(i + 1) % 6], Smoothstep(0.7f, 1.0f, f - std::floor(f)));
            return BallShade(c, p, kBallRadius);
        });
        cv.Fill(Circle({0, 0}, 0.3f), Color(1, 1, 1, 0.95f));
        Star(cv, {0, 0}, 0.24f, 0.1f, Color(1.0f, 0.8f, 0.2f));
        Gloss(cv);
    });
}

SpriteRef BubbleArt::Frost(int level) {
    return MakeBubble("overlay-frost-" + std::to_string(level), [level](Painter& cv) {
        // Opacity before the rim is added: level 1 ends at 0.63 and the thicker coat at 0.91.
        float body = level == 1 ? 0.38f : 0.66f;
        cv.Fill(Circle({0, 0}, 0.97f), [body](Vector2 p) {
            float r = p.magnitude();
            return Color(0.8f, 0.93f, 1.0f, body + 0.25f * Smoothstep(0.6f, 1.0f, r));
        });
        // Crystal edges and cracks; the thicker coat has more of them.
        int spokes = level == 1 ? 6 : 10;
        for (int i = 0; i < spokes; ++i) {
            // Six spokes stand 60 degrees apart and ten stand 36; the 15 degree offset keeps them
            // off the axes.
            float a = (i * 360.0f / spokes + 15.0f) * engine::kDeg2Rad;
            Vector2 tip{std::cos(a) * 0.9f, std::sin(a) * 0.9f};
            // tip is already at radius 0.9, so the factor 0.45 starts the crack at about 0.4 from
            // the centre.
            cv.Fill(Capsule(tip * 0.45f, tip, 0.025f), Color(1, 1, 1, 0.85f));
            // A side crack leaves each spoke at 72% of its length, turned 40 degrees to one side.
            cv.Fill(Capsule(tip * 0.72f, tip * 0.72f + Rotate(tip * 0.2f, 40), 0.018f), Color(1, 1, 1, 0.75f));
        }
        cv.Fill(RingShape({0, 0}, 0.93f, level == 1 ? 0.03f : 0.05f), Color(0.95f, 1.0f, 1.0f, 0.95f));
        if (level == 2) cv.Fill(RingShape({0, 0}, 0.45f, 0.025f), Color(1, 1, 1, 0.7f));
        Gloss(cv, 0.97f, 0.7f);
    });
}

SpriteRef BubbleArt::Thunder() {
    return MakeBubble("overlay-thunder", [](Painter& cv) {
        cv.Fill(RingShape({0, 0}, 0.9f, 0.05f), Color(1.0f, 0.95f, 0.3f, 0.9f));
        cv.Fill(Polygon(BoltPoints(1.0f, {0, 0})), Color(0.35f, 0.2f, 0.0f));
        // The smaller bright bolt over the dark one leaves an outline; the shift of 0.01 centres
        // it by eye in the lopsided shape.
        cv.Fill(Polygon(BoltPoints(0.82f, {0.01f, 0})), Color(1.0f, 0.92f, 0.25f));
    });
}

SpriteRef BubbleArt::Burst(Color tint) {
    char name[64];
    // The tint goes into the name as hex, so each colour is cached apart: 1.0 gives ff and 0.5
    // gives 7f. Alpha is left out because the painting replaces it with fixed values.
    std::snprintf(name, sizeof name, "fx-burst-%02x%02x%02x", int(tint.r * 255), int(tint.g * 255), int(tint.b * 255));
    // Divides by the wanted width, so the burst is 0.9 units across.
    return Make(name, 128, 128, 128 / 0.9f, [tint](Painter& cv) {
        cv.Fill(RingShape({0, 0}, 0.7f, 0.08f), WithAlpha(tint, 0.8f));
        for (int i = 0; i < 8; ++i) {
            float a = i * 45.0f * engine::kDeg2Rad;
            Vector2 d{std::cos(a), std::sin(a)};
            cv.Fill(Capsule(d * 0.35f, d * 0.9f, 0.05f), WithAlpha(Mix(tint, Color::white(), 0.5f), 0.9f));
        }
    });
}

SpriteRef BubbleArt::Launcher() {
    return Make("launcher-base", 128, 128, 128 / 0.8f, [](Painter& cv) {
        cv.Fill(Circle({0, 0}, 0.98f), [](Vector2 p) {
            float r = p.magnitude();
            // A soft shadow, 0.55 in the middle and clear at the disc's own edge, so the disc
            // shows no outline.
            return Color(0.1f, 0.12f, 0.25f, 0.55f * (1 - Smoothstep(0.75f, 0.98f, r)));
        });
        cv.Fill(RingShape({0, 0}, 0.86f, 0.06f), Color(0.95f, 0.85f, 0.5f, 0.9f));
        cv.Fill(RingShape({0, 0}, 0.74f, 0.02f), Color(1, 1, 1, 0.45f));
    });
}

SpriteRef BubbleArt::Backdrop(int variant) {
    // Deep sea (the first), dusk and forest: the same picture in three moods.
    struct Mood {
        Color low, high, glow, ray;
    };
    static const Mood moods[] = {
        {Color(0.07f, 0.33f, 0.42f), Color(0.13f, 0.13f, 0.34f), Color(0.25f, 0.55f, 0.62f), Color(0.3f, 0.45f, 0.7f)},
        {Color(0.42f, 0.2f, 0.36f), Color(0.14f, 0.1f, 0.3f), Color(0.75f, 0.42f, 0.4f), Color(0.6f, 0.4f, 0.6f)},
        {Color(0.1f, 0.32f, 0.2f), Color(0.06f, 0.16f, 0.22f), Color(0.35f, 0.6f, 0.35f), Color(0.4f, 0.6f, 0.45f)},
    };
    const Mood m = moods[std::clamp(variant, 0, BACKDROPS - 1)];
    std::string name = variant == 0 ? "backdrop" : "backdrop_" + std::to_string(variant);
    // One of the three is shown in a game: each is painted only once it is seen.
    return Make(
        name, 240, 400, 400 / 7.5f,
        [m](Painter& cv) {
            cv.Fill([](Vector2) { return -1.0f; },
                    [m](Vector2 p) {
                        float t = (p.y + 1) * 0.5f;
                        Color c = Mix(m.low, m.high, t);
                        // A soft glow behind the launcher and faint rays from the top.
                        float glow = std::exp(-((p.x * p.x) * 3.0f + (p.y + 0.8f) * (p.y + 0.8f) * 4.0f));
                        c = Mix(c, m.glow, 0.45f * glow);
                        float ray = 0.5f + 0.5f * std::sin(std::atan2(p.x, 1.6f - p.y) * 14.0f);
                        return Mix(c, m.ray, 0.05f * ray * t);
                    });
            // Small rising bubbles, placed by a fixed pattern so the backdrop is the same every run.
            for (int i = 0; i < 22; ++i) {
                float x = (std::fmod(i * 0.618034f * 7.0f, 2.0f) - 1.0f) * 0.56f;
                float y = std::fmod(i * 0.414214f * 5.0f, 2.0f) - 1.0f;
                float r = 0.012f + 0.01f * float(i % 4);
                cv.Fill(RingShape({x, y}, r, 0.0035f), Color(1, 1, 1, 0.18f));
                cv.Fill(Circle({x - r * 0.35f, y + r * 0.35f}, r * 0.25f), Color(1, 1, 1, 0.22f));
            }
        },
        {0.5f, 0.5f}, /*paintAhead=*/false);
}
