// MapArt: every picture is painted once, by name, and shared. Map regions are painted at half the
// screen's resolution (soft scenery scales up well) in map units, so the path and the scenery of
// neighbouring regions meet at their edges; they, and the art beyond the map's two ends, are
// painted on worker threads from the title screen on.
#include "content/MapArt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/Painter.h"

using engine::Color;
using engine::SpriteRef;
using engine::Vector2;

namespace {

using engine::kPi;
constexpr float kRoad = 19;  // half the path's width, map units
// Half the width of the path with its soft outer shadow. The verge ends 3 units inside this, at
// 23, leaving a 4-unit band beside the road.
constexpr float kVerge = 26;

// A colour lighter or darker by a factor, its alpha kept.
Color Tone(Color c, float k) {
    // Channels stop at 1, so a strong factor on a bright colour shifts it towards white: red 0.9
    // at 1.35 gives 1 instead of 1.215. There is no lower limit, so the factor must not be
    // negative.
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

// The picture made before under this name, or null: painting is the slow part, so it is done once.
SpriteRef Cached(const std::string& name, float pixelsPerUnit = 100.0f, Vector2 pivot = {0.5f, 0.5f}) {
    // The name is the whole key. It has to contain everything that changes the picture, and the
    // scale and pivot passed here must equal those used when the picture was first stored, or
    // later users get a differently placed sprite.
    engine::TextureId id = engine::Textures::Find(name);
    return id ? engine::Sprite::FromTexture(id, pixelsPerUnit, pivot) : nullptr;
}

// The share is limited to 0 to 1, and several gradients below depend on that: they pass values
// outside the range to hold a flat colour at one end.
Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

enum class Scenery { Meadow, Forest, Beach, Desert, Canyon, Swamp, Snow, Ice, Volcano, Candy, Night, Sky };

struct Theme {
    Scenery kind;
    Color ground, groundHigh;  // the region's colour at its foot and at its crest
    Color road, verge;
    Color buttonTop, buttonBottom;
};

// The row number is the region, counted from the bottom of the map, so moving a row moves its
// scenery and its button colours together. The values fill Theme by position, so its fields and
// these rows must keep the same order.
const Theme kThemes[MapArt::REGIONS] = {
    {Scenery::Meadow,
     {0.45f, 0.75f, 0.3f},
     {0.55f, 0.82f, 0.36f},
     {0.93f, 0.82f, 0.55f},
     {0.72f, 0.58f, 0.32f},
     {1.0f, 0.7f, 0.25f},
     {0.9f, 0.4f, 0.1f}},
    {Scenery::Forest,
     {0.22f, 0.5f, 0.25f},
     {0.28f, 0.58f, 0.3f},
     {0.78f, 0.62f, 0.4f},
     {0.48f, 0.34f, 0.2f},
     {0.55f, 0.9f, 0.35f},
     {0.15f, 0.6f, 0.2f}},
    {Scenery::Beach,
     {0.98f, 0.88f, 0.6f},
     {0.95f, 0.84f, 0.55f},
     {1.0f, 0.96f, 0.85f},
     {0.85f, 0.72f, 0.45f},
     {0.35f, 0.85f, 1.0f},
     {0.1f, 0.5f, 0.85f}},
    {Scenery::Desert,
     {0.95f, 0.75f, 0.42f},
     {0.92f, 0.68f, 0.38f},
     {0.99f, 0.9f, 0.7f},
     {0.78f, 0.55f, 0.3f},
     {1.0f, 0.55f, 0.35f},
     {0.85f, 0.25f, 0.15f}},
    {Scenery::Canyon,
     {0.8f, 0.45f, 0.28f},
     {0.72f, 0.38f, 0.25f},
     {0.96f, 0.8f, 0.6f},
     {0.55f, 0.28f, 0.16f},
     {1.0f, 0.82f, 0.3f},
     {0.85f, 0.5f, 0.05f}},
    {Scenery::Swamp,
     {0.3f, 0.48f, 0.35f},
     {0.26f, 0.42f, 0.38f},
     {0.62f, 0.55f, 0.38f},
     {0.36f, 0.3f, 0.2f},
     {0.75f, 0.95f, 0.4f},
     {0.35f, 0.65f, 0.15f}},
    {Scenery::Snow,
     {0.88f, 0.93f, 0.98f},
     {0.82f, 0.9f, 0.98f},
     {0.7f, 0.8f, 0.92f},
     {0.55f, 0.65f, 0.8f},
     {0.5f, 0.75f, 1.0f},
     {0.2f, 0.4f, 0.9f}},
    {Scenery::Ice,
     {0.6f, 0.85f, 0.95f},
     {0.5f, 0.78f, 0.95f},
     {0.92f, 0.98f, 1.0f},
     {0.5f, 0.7f, 0.85f},
     {0.6f, 0.95f, 1.0f},
     {0.1f, 0.6f, 0.8f}},
    {Scenery::Volcano,
     {0.32f, 0.24f, 0.24f},
     {0.4f, 0.22f, 0.2f},
     {0.55f, 0.45f, 0.42f},
     {0.95f, 0.4f, 0.1f},
     {1.0f, 0.45f, 0.2f},
     {0.7f, 0.1f, 0.05f}},
    {Scenery::Candy,
     {1.0f, 0.78f, 0.88f},
     {0.95f, 0.7f, 0.9f},
     {1.0f, 0.97f, 0.98f},
     {0.95f, 0.45f, 0.65f},
     {0.95f, 0.5f, 0.85f},
     {0.7f, 0.2f, 0.6f}},
    {Scenery::Night,
     {0.16f, 0.18f, 0.38f},
     {0.12f, 0.12f, 0.3f},
     {0.45f, 0.45f, 0.7f},
     {0.3f, 0.28f, 0.55f},
     {0.8f, 0.6f, 1.0f},
     {0.45f, 0.2f, 0.8f}},
    {Scenery::Sky,
     {0.55f, 0.78f, 1.0f},
     {0.75f, 0.88f, 1.0f},
     {1.0f, 1.0f, 1.0f},
     {0.75f, 0.82f, 0.95f},
     {1.0f, 0.9f, 0.35f},
     {0.95f, 0.6f, 0.1f}},
};

// A repeatable pseudo-random value in [0, 1) for a seed, so the map is the same on every run.
float Hash(int a, int b) {
    // The mixing is done on unsigned numbers, where overflow wraps in a defined way; with signed
    // ones it would be undefined behaviour.
    uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits and divides by 2 to the 24th. A float holds 24 bits exactly, so the largest
    // result stays just below 1 and is never rounded up to it.
    return float((h ^ (h >> 16)) & 0xffffff) / float(0x1000000);
}

// How far the path moves sideways per unit of height, measured across two units around y. This
// keeps it in step with PathX without a separate derivative formula.
float PathSlope(float y) {
    return (MapArt::PathX(y + 1) - MapArt::PathX(y - 1)) * 0.5f;
}

// Distance from a map point to the path's centre line.
float PathDistance(Vector2 m) {
    // The sideways gap is longer than the true distance where the path slants, so it is divided by
    // the length of the slope. At slope 1 a gap of 28.3 gives 20. This is exact for a straight
    // path and close enough near a gently curved one; it keeps the road's width even in the bends.
    float s = PathSlope(m.y);
    return std::fabs(m.x - MapArt::PathX(m.y)) / std::sqrt(1 + s * s);
}

// Where the road ends: a little above the last level's button, and below the first one at the
// cottage the squirrel sets out from (map units).
float RoadTop() {
    return MapArt::ButtonPlace(MapArt::REGIONS * MapArt::LEVELS_PER_REGION).y + 34;
}
constexpr float kCottageY = -150;

// Distance from a map point to the road, which has a round end at either end.
float RoadDistance(Vector2 m) {
    for (float end : {RoadTop(), kCottageY}) {
        bool beyond = end == kCottageY ? m.y < end : m.y > end;
        if (beyond) return (m - Vector2(MapArt::PathX(end), end)).magnitude();
    }
    return PathDistance(m);
}

using MapSdf = std::function<float(Vector2)>;

// Paints one band of the map (a region, or the art beyond either end) in map units, at about two
// map units a pixel; `Fill` takes shapes in map coordinates.
class RegionPainter {
public:
    static constexpr int W = 240;
    explicit RegionPainter(int region) : RegionPainter(region * MapArt::REGION_HEIGHT, MapArt::REGION_HEIGHT, 410) {}
    RegionPainter(float y0, float height, int pixelsHigh) : p_(W, pixelsHigh), y0_(y0), height_(height) {}

    Vector2 ToMap(Vector2 q) const {
        float half = height_ * 0.5f;
        return {MapArt::MAP_WIDTH * 0.5f + q.x * half, y0_ + half + q.y * half};
    }
    void Fill(const MapSdf& sdf, const std::function<Color(Vector2)>& shade) {
        float scale = 2.0f / height_;
        p_.Fill([&](Vector2 q) { return sdf(ToMap(q)) * scale; }, [&](Vector2 q) { return shade(ToMap(q)); });
    }
    void Fill(const MapSdf& sdf, Color c) {
        Fill(sdf, [c](Vector2) { return c; });
    }
    void Glow(const MapSdf& sdf, Color c, float spread) {
        float scale = 2.0f / height_;
        p_.Glow([&](Vector2 q) { return sdf(ToMap(q)) * scale; }, c, spread * scale);
    }
    Painter& painter() { return p_; }

private:
    Painter p_;
    float y0_, height_;
};

// Places for scenery in a band of the map: away from the road and the band's edges, in a fixed
// pattern for each seed.
std::vector<Vector2> ScatterIn(float y0, float height, int seed, int count, float clearance, int salt) {
    std::vector<Vector2> out;
    for (int i = 0; i < count * 8 && int(out.size()) < count; ++i) {
        Vector2 m{20 + Hash(seed * 97 + salt, i * 2) * (MapArt::MAP_WIDTH - 40),
                  y0 + 30 + Hash(seed * 131 + salt, i * 2 + 1) * (height - 60)};
        if (RoadDistance(m) < clearance) continue;
        bool crowded = std::any_of(out.begin(), out.end(), [&](Vector2 o) { return (o - m).magnitude() < 46; });
        if (!crowded) out.push_back(m);
    }
    return out;
}

// The same in one region.
std::vector<Vector2> ScatterPlaces(int region, int count, float clearance, int salt) {
    return ScatterIn(region * MapArt::REGION_HEIGHT, MapArt::REGION_HEIGHT, region, count, clearance, salt);
}

// Every item's shape fits in a circle of kItemReach around its place; farther away the distance to
// that circle stands in for the shape's, which is all the painter needs there and saves most of the work.
constexpr float kItemReach = 48;

// Joins one shape, repeated at every place, into a single distance function by taking the nearest.
// The places and the shape are copied in, so the result may outlive the caller's variables. With
// no places the distance is 1e9 and nothing is painted.
MapSdf Union(const std::vector<Vector2>& at, std::function<float(Vector2, Vector2)> shape) {
    return [at, shape](Vector2 m) {
        float d = 1e9f;
        for (Vector2 c : at) {
            // A point 100 units from a place gets 52 without the shape being evaluated; one 50
            // units away gets 2, which is within the margin of 4, so the real shape is used. A
            // shape reaching past kItemReach would be cut off, so raise that constant before
            // drawing anything larger.
            float far = (m - c).magnitude() - kItemReach;
            d = std::min(d, far > 4 ? far : shape(m, c));
        }
        return d;
    };
}

// Paints one region's items from back to front: later fills cover earlier ones. Every layer of an
// item uses the same list of places, so the parts line up by their offsets from that place.
void PaintScenery(RegionPainter& rp, const Theme& t, int region) {
    // A clearance of 64 from the path's centre leaves 38 units beyond the verge's outer edge,
    // enough for the widest items here, which reach 28 to the side.
    std::vector<Vector2> at = ScatterPlaces(region, 16, 64, 1);
    Color shadow(0, 0, 0, 0.16f);
    auto groundShadow = [&](float rx, float ry, float dy) {
        rp.Fill(Union(at,
                      [=](Vector2 m, Vector2 c) {
                          return Painter::Ellipse(m, c + Vector2(0, dy), {rx, ry});
                      }),
                shadow);
    };
    switch (t.kind) {
        case Scenery::Meadow:
        case Scenery::Forest:
        case Scenery::Snow: {
            // Forest and snow share the pine shape and differ in its colour and the snow on it;
            // the meadow gets round trees and flowers.
            bool pine = t.kind != Scenery::Meadow;
            groundShadow(20, 7, -22);
            // The trunk spans -24 to -4 and is painted first, so the crown, which starts lower
            // than the trunk's top, hides the joint.
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Box(m, c + Vector2(0, -14), {4, 10}, 2);
                          }),
                    Color(0.45f, 0.28f, 0.15f));
            if (pine) {
                Color dark = t.kind == Scenery::Snow ? Color(0.2f, 0.42f, 0.35f) : Color(0.1f, 0.35f, 0.18f);
                // Two triangles form the pine's tiers. The lower ends at 22 and the upper begins
                // at 8, so they overlap and read as one tree. The sine in the shade lays soft
                // vertical stripes over it.
                rp.Fill(
                    Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::min(
                                  Painter::Triangle(m, c + Vector2(-20, -8), c + Vector2(20, -8), c + Vector2(0, 22)),
                                  Painter::Triangle(m, c + Vector2(-15, 8), c + Vector2(15, 8), c + Vector2(0, 36)));
                          }),
                    [dark](Vector2 m) { return Mix(dark, Tone(dark, 1.35f), 0.5f + 0.5f * std::sin(m.x * 0.2f)); });
                if (t.kind == Scenery::Snow)
                    rp.Fill(Union(at,
                                  [](Vector2 m, Vector2 c) {
                                      return std::min(Painter::Triangle(m, c + Vector2(-6, 28), c + Vector2(6, 28),
                                                                        c + Vector2(0, 36)),
                                                      Painter::Ellipse(m, c + Vector2(0, 10), {11, 3}));
                                  }),
                            Color(0.97f, 0.99f, 1.0f));
            } else {
                rp.Fill(Union(at, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(0, 6), 17); }),
                        Color(0.2f, 0.55f, 0.2f));
                rp.Fill(Union(at, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(-5, 11), 9); }),
                        Color(0.45f, 0.78f, 0.35f));
                // Flowers get their own salt and may come closer to the path. At 34 units from its
                // centre, a flower of radius 4.5 still stays outside the 26-unit verge.
                std::vector<Vector2> flowers = ScatterPlaces(region, 22, 34, 7);
                rp.Fill(Union(flowers, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c, 4.5f); }),
                        [](Vector2 m) {
                            return Hash(int(m.x / 30), int(m.y / 30)) < 0.5f ? Color(1, 0.95f, 0.4f)
                                                                             : Color(1, 0.55f, 0.7f);
                        });
            }
            break;
        }
        case Scenery::Beach: {
            // The sea on the side away from the path's middle, with foam on its shore.
            rp.Fill([](Vector2 m) { return m.x - (100 + 20 * std::sin(m.y / 60)); }, Color(0.25f, 0.65f, 0.9f));
            rp.Fill([](Vector2 m) { return std::fabs(m.x - (100 + 20 * std::sin(m.y / 60))) - 3; },
                    Color(1, 1, 1, 0.8f));
            // Palms need x above 130, while the shore reaches 120 at most, so every trunk stands
            // on sand. If no place qualifies, the empty list paints nothing.
            std::vector<Vector2> palms;
            for (Vector2 c : at)
                if (c.x > 130) palms.push_back(c);
            rp.Fill(Union(palms,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Ellipse(m, c + Vector2(4, -22), {16, 5});
                          }),
                    shadow);
            rp.Fill(
                Union(palms, [](Vector2 m,
                                Vector2 c) { return Painter::Segment(m, c + Vector2(0, -22), c + Vector2(6, 16), 6); }),
                Color(0.6f, 0.42f, 0.22f));
            // The leaves start from the trunk's upper end, the place plus (6, 16). Moving that end
            // means changing it in the trunk's segment too.
            rp.Fill(Union(palms,
                          [](Vector2 m, Vector2 c) {
                              Vector2 top = c + Vector2(6, 16);
                              return std::min({Painter::Ellipse(m, top + Vector2(-12, 2), {14, 5}),
                                               Painter::Ellipse(m, top + Vector2(12, 2), {14, 5}),
                                               Painter::Ellipse(m, top + Vector2(0, 7), {6, 12})});
                          }),
                    Color(0.2f, 0.65f, 0.25f));
            break;
        }
        case Scenery::Desert: {
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Ellipse(m, c + Vector2(0, -20), {26, 7});
                          }),
                    Color(0.85f, 0.6f, 0.3f, 0.6f));
            // The body and two arms are separate rounded boxes; the last two boxes are short
            // bridges between them. Joining all five in one fill avoids visible edges where they
            // overlap.
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::min({Painter::Box(m, c, {6, 20}, 6),
                                               Painter::Box(m, c + Vector2(-11, 2), {4, 9}, 4),
                                               Painter::Box(m, c + Vector2(11, 6), {4, 8}, 4),
                                               Painter::Box(m, c + Vector2(-8, -4), {6, 3}, 2),
                                               Painter::Box(m, c + Vector2(8, 0), {6, 3}, 2)});
                          }),
                    Color(0.3f, 0.6f, 0.3f));
            break;
        }
        case Scenery::Canyon:
        case Scenery::Volcano: {
            bool lava = t.kind == Scenery::Volcano;
            groundShadow(28, 8, -16);
            Color rock = lava ? Color(0.22f, 0.17f, 0.18f) : Color(0.65f, 0.3f, 0.18f);
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Triangle(m, c + Vector2(-28, -16), c + Vector2(28, -16),
                                                       c + Vector2(4, 26));
                          }),
                    [rock](Vector2 m) {
                        return Mix(rock, Tone(rock, 1.4f), 0.5f + 0.5f * std::sin(m.x * 0.3f + m.y * 0.1f));
                    });
            if (lava) {
                rp.Fill(Union(at, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(4, 24), 6); }),
                        Color(1.0f, 0.55f, 0.1f));
                // Lava pools are 14 units wide on each side of their centre. With a clearance of
                // 40 they can come up to the verge's 26 units but not much nearer.
                std::vector<Vector2> pools = ScatterPlaces(region, 8, 40, 5);
                rp.Fill(Union(pools,
                              [](Vector2 m, Vector2 c) {
                                  return Painter::Ellipse(m, c, {14, 6});
                              }),
                        [](Vector2 m) {
                            return Mix(Color(1.0f, 0.3f, 0.05f), Color(1.0f, 0.8f, 0.2f),
                                       0.5f + 0.5f * std::sin(m.x * 0.5f));
                        });
            } else {
                rp.Fill(Union(at,
                              [](Vector2 m, Vector2 c) {
                                  return Painter::Box(m, c + Vector2(2, 18), {9, 3}, 2);
                              }),
                        Color(0.9f, 0.6f, 0.4f));
            }
            break;
        }
        case Scenery::Swamp: {
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Ellipse(m, c, {26, 12});
                          }),
                    Color(0.2f, 0.38f, 0.42f));
            // Taking the larger of the pad and the negated triangle cuts the triangle out, which
            // leaves a notch on the right of the lily pad.
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::max(
                                  Painter::Ellipse(m, c + Vector2(-6, 0), {9, 5}),
                                  -Painter::Triangle(m, c + Vector2(-6, 0), c + Vector2(6, 4), c + Vector2(6, -4)));
                          }),
                    Color(0.4f, 0.7f, 0.3f));
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::min(Painter::Segment(m, c + Vector2(14, 0), c + Vector2(16, 26), 2.5f),
                                              Painter::Segment(m, c + Vector2(18, 0), c + Vector2(22, 20), 2.5f));
                          }),
                    Color(0.35f, 0.5f, 0.2f));
            // The head sits on the tip of the taller stem, which ends at (16, 26); the shorter
            // stem stays bare.
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Ellipse(m, c + Vector2(16, 27), {2.5f, 6});
                          }),
                    Color(0.45f, 0.3f, 0.15f));
            break;
        }
        case Scenery::Ice: {
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::min(
                                  Painter::Triangle(m, c + Vector2(-12, -14), c + Vector2(6, -14), c + Vector2(-4, 22)),
                                  Painter::Triangle(m, c + Vector2(0, -14), c + Vector2(16, -14), c + Vector2(10, 12)));
                          }),
                    [](Vector2 m) {
                        return Mix(Color(0.75f, 0.95f, 1.0f), Color(0.4f, 0.75f, 0.95f),
                                   0.5f + 0.5f * std::sin(m.x * 0.4f));
                    });
            break;
        }
        case Scenery::Candy: {
            rp.Fill(Union(at, [](Vector2 m,
                                 Vector2 c) { return Painter::Segment(m, c + Vector2(0, -22), c + Vector2(0, 4), 4); }),
                    Color(1, 1, 1));
            rp.Fill(Union(at, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(0, 12), 13); }),
                    [](Vector2 m) {
                        return Hash(int(m.x / 60), int(m.y / 60)) < 0.5f ? Color(1.0f, 0.4f, 0.6f)
                                                                         : Color(0.5f, 0.8f, 1.0f);
                    });
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              Vector2 q = m - (c + Vector2(0, 12));
                              float r = q.magnitude(), a = std::atan2(q.y, q.x);
                              // Adding 60 keeps the value positive, since fmod would return
                              // negative results otherwise and break the bands. Bands repeat every
                              // 7 units and are 2.4 wide. One full turn shifts the value by 2.2
                              // times 2 pi, about 13.8, close to two bands, so the spiral nearly
                              // meets itself where the angle jumps from pi to -pi.
                              float spiral = std::fabs(std::fmod(r - a * 2.2f + 60, 7.0f) - 3.5f) - 1.2f;
                              // Limits the spiral to radius 12, just inside the sweet of radius
                              // 13, so a plain rim remains.
                              return std::max(spiral, r - 12);
                          }),
                    Color(1, 1, 1, 0.85f));
            break;
        }
        case Scenery::Night: {
            std::vector<Vector2> stars = ScatterPlaces(region, 30, 30, 9);
            rp.Fill(Union(stars, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c, 1.8f); }),
                    Color(1, 1, 0.85f, 0.9f));
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return Painter::Box(m, c + Vector2(0, -10), {4, 9}, 3);
                          }),
                    Color(0.9f, 0.88f, 0.8f));
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::max(Painter::Ellipse(m, c, {15, 11}), c.y - 2 - m.y);
                          }),
                    [](Vector2 m) {
                        return Mix(Color(0.35f, 0.9f, 0.8f), Color(0.7f, 1.0f, 0.95f), 0.5f + 0.5f * std::sin(m.x));
                    });
            break;
        }
        case Scenery::Sky: {
            rp.Fill(Union(at,
                          [](Vector2 m, Vector2 c) {
                              return std::min({Painter::Circle(m, c, 14), Painter::Circle(m, c + Vector2(-16, -4), 10),
                                               Painter::Circle(m, c + Vector2(16, -4), 11)});
                          }),
                    Color(1, 1, 1, 0.95f));
            break;
        }
    }
}

}  // namespace

// Two sine waves of different length make the path look irregular. It strays at most 105 + 22 =
// 127 units from the middle. It depends on the height in the whole map, so it runs on unbroken
// from region to region, and buttons and painted road share it.
float MapArt::PathX(float y) {
    return MAP_WIDTH * 0.5f + 105 * std::sin(y / 230 + 0.4f) + 22 * std::sin(y / 97);
}

Vector2 MapArt::ButtonPlace(int level) {
    // The top margin leaves room for the squirrel's pin above the last level's button.
    float y = 60 + float(level - 1) * (MAP_HEIGHT - 60 - 160) / 119;
    return {PathX(y), y};
}

namespace {

// The ground's colour in a region's patchwork at a map point, for a colour c there.
Color Patchwork(Color c, Vector2 m) {
    float patch = std::sin(m.x / 37 + m.y / 53) * std::sin(m.y / 41 - m.x / 71);
    return Mix(c, Tone(c, 0.88f), 0.5f + 0.5f * patch);
}

// The road drawn over what is painted: a verge, the surface and a dashed line along its middle.
void PaintRoad(RegionPainter& rp, const std::function<Color(Vector2)>& verge,
               const std::function<Color(Vector2)>& surface) {
    rp.Fill([](Vector2 m) { return RoadDistance(m) - kVerge; }, Color(0, 0, 0, 0.12f));
    rp.Fill([](Vector2 m) { return RoadDistance(m) - kVerge + 3; }, verge);
    rp.Fill([](Vector2 m) { return RoadDistance(m) - kRoad; }, surface);
    rp.Fill(
        [](Vector2 m) { return std::max(RoadDistance(m) - 2.5f, std::fabs(std::fmod(m.y + 10000, 34.0f) - 17) - 8); },
        [&](Vector2 m) { return Mix(surface(m), verge(m), 0.45f); });
}

// Painting a region takes tens of milliseconds, so this runs on worker threads: nothing here
// touches the engine.
Painter PaintRegion(int region) {
    const Theme& t = kThemes[std::clamp(region, 0, MapArt::REGIONS - 1)];
    const Theme& below = kThemes[std::max(region - 1, 0)];
    const Theme& above = kThemes[std::min(region + 1, MapArt::REGIONS - 1)];
    constexpr float REGION_HEIGHT = MapArt::REGION_HEIGHT;
    RegionPainter rp(region);
    // The ground and the path blend into the neighbours' colours at the region's edges, so that
    // two regions meet without a seam: `edge` mixes a colour here with the neighbours' at the
    // foot and the crest (each edge meets its neighbour halfway).
    auto edge = [&](Vector2 m, Color foot, Color mid, Color crest, Color belowCrest, Color aboveFoot) {
        float k = (m.y - region * REGION_HEIGHT) / REGION_HEIGHT;
        return k < 0.2f   ? Mix(Mix(belowCrest, foot, 0.5f), mid, k / 0.2f)
               : k > 0.8f ? Mix(mid, Mix(crest, aboveFoot, 0.5f), (k - 0.8f) / 0.2f)
                          : mid;
    };
    rp.Fill([](Vector2) { return -1.0f; },
            [&](Vector2 m) {
                float k = (m.y - region * REGION_HEIGHT) / REGION_HEIGHT;
                Color c =
                    edge(m, t.ground, Mix(t.ground, t.groundHigh, k), t.groundHigh, below.groundHigh, above.ground);
                return Patchwork(c, m);
            });
    PaintScenery(rp, t, region);
    PaintRoad(
        rp, [&](Vector2 m) { return edge(m, t.verge, t.verge, t.verge, below.verge, above.verge); },
        [&](Vector2 m) { return edge(m, t.road, t.road, t.road, below.road, above.road); });
    return std::move(rp.painter());
}

// Below the first level: the meadow goes on downwards, and the road comes down to a clearing by
// the cottage the squirrel sets out from.
Painter PaintFoot() {
    const Theme& t = kThemes[0];
    constexpr float height = MapArt::BEYOND_END;
    RegionPainter rp(-height, height, 400);
    // At its top this is the colour the first region has at its foot.
    Color top = Mix(t.groundHigh, t.ground, 0.5f);
    rp.Fill([](Vector2) { return -1.0f; },
            [&](Vector2 m) { return Patchwork(Mix(top, Tone(t.ground, 0.8f), -m.y / height), m); });
    Vector2 clearing{MapArt::PathX(kCottageY), kCottageY};
    Vector2 cottage = clearing + Vector2(clearing.x < MapArt::MAP_WIDTH * 0.5f ? 96.0f : -96.0f, 8);
    std::vector<Vector2> trees;
    for (Vector2 c : ScatterIn(-height, height, -1, 14, 64, 1))
        if ((c - cottage).magnitude() > 90 && (c - clearing).magnitude() > 90) trees.push_back(c);
    Color shadow(0, 0, 0, 0.16f);
    rp.Fill(Union(trees,
                  [](Vector2 m, Vector2 c) {
                      return Painter::Ellipse(m, c + Vector2(0, -22), {20, 7});
                  }),
            shadow);
    rp.Fill(Union(trees,
                  [](Vector2 m, Vector2 c) {
                      return Painter::Box(m, c + Vector2(0, -14), {4, 10}, 2);
                  }),
            Color(0.45f, 0.28f, 0.15f));
    rp.Fill(Union(trees, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(0, 6), 17); }),
            Color(0.2f, 0.55f, 0.2f));
    rp.Fill(Union(trees, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c + Vector2(-5, 11), 9); }),
            Color(0.45f, 0.78f, 0.35f));
    std::vector<Vector2> flowers = ScatterIn(-height, height, -1, 26, 34, 7);
    rp.Fill(Union(flowers, [](Vector2 m, Vector2 c) { return Painter::Circle(m, c, 4.5f); }), [](Vector2 m) {
        return Hash(int(m.x / 30), int(m.y / 30)) < 0.5f ? Color(1, 0.95f, 0.4f) : Color(1, 0.55f, 0.7f);
    });
    // The clearing, then the road on it, so the road ends in the middle of a round of packed earth.
    rp.Fill([=](Vector2 m) { return Painter::Circle(m, clearing, 50); }, Color(0, 0, 0, 0.12f));
    rp.Fill([=](Vector2 m) { return Painter::Circle(m, clearing, 47); }, t.verge);
    PaintRoad(
        rp, [&](Vector2) { return t.verge; }, [&](Vector2) { return t.road; });
    // The cottage: walls, a door towards the road, a window and a red roof.
    rp.Fill([=](Vector2 m) { return Painter::Ellipse(m, cottage + Vector2(0, -30), {44, 9}); }, shadow);
    rp.Fill([=](Vector2 m) { return Painter::Box(m, cottage, {32, 26}, 2); }, Color(0.96f, 0.88f, 0.7f));
    rp.Fill([=](Vector2 m) { return Painter::Box(m, cottage + Vector2(0, -8), {8, 14}, 3); }, Color(0.5f, 0.3f, 0.15f));
    float side = cottage.x < clearing.x ? 1.0f : -1.0f;
    rp.Fill(
        [=](Vector2 m) {
            return Painter::Box(m, cottage + Vector2(-18 * side, 4), {7, 7}, 1);
        },
        Color(0.55f, 0.8f, 0.95f));
    rp.Fill(
        [=](Vector2 m) {
            return Painter::Triangle(m, cottage + Vector2(-42, 22), cottage + Vector2(42, 22),
                                     cottage + Vector2(0, 58));
        },
        [](Vector2 m) {
            return Mix(Color(0.75f, 0.2f, 0.15f), Color(0.9f, 0.35f, 0.2f), 0.5f + 0.5f * std::sin(m.x));
        });
    return std::move(rp.painter());
}

// Above the last level: the sky region's blue opens into a clear sky with clouds and the sun.
Painter PaintSky() {
    const Theme& t = kThemes[MapArt::REGIONS - 1];
    constexpr float height = MapArt::BEYOND_END, y0 = MapArt::MAP_HEIGHT;
    RegionPainter rp(y0, height, 400);
    // At its foot this is the colour the sky region has at its crest.
    Color foot = Mix(t.groundHigh, t.ground, 0.5f);
    rp.Fill([](Vector2) { return -1.0f; },
            [=](Vector2 m) {
                float k = (m.y - y0) / height;
                Color sky =
                    Mix(Mix(foot, Color(0.82f, 0.92f, 1.0f), k * 1.6f), Color(1.0f, 0.95f, 0.82f), k * 1.3f - 0.3f);
                return Mix(Patchwork(foot, m), sky, k * 4);
            });
    Vector2 sun{MapArt::MAP_WIDTH * 0.72f, y0 + height * 0.42f};  // in sight at a long pull
    rp.Glow([=](Vector2 m) { return Painter::Circle(m, sun, 38); }, Color(1.0f, 0.95f, 0.6f, 0.8f), 70);
    rp.Fill(
        [=](Vector2 m) { return Painter::Circle(m, sun, 38); },
        [=](Vector2 m) { return Mix(Color(1.0f, 0.85f, 0.35f), Color(1.0f, 0.97f, 0.7f), (m.y - sun.y) / 76 + 0.5f); });
    std::vector<Vector2> clouds;
    for (Vector2 c : ScatterIn(y0, height, 41, 12, 0, 3))
        if ((c - sun).magnitude() > 80) clouds.push_back(c);
    auto cloud = [](Vector2 m, Vector2 c) {
        return std::min({Painter::Circle(m, c, 16), Painter::Circle(m, c + Vector2(-19, -5), 11),
                         Painter::Circle(m, c + Vector2(19, -4), 12),
                         Painter::Box(m, c + Vector2(0, -11), {30, 5}, 5)});
    };
    rp.Fill(Union(clouds, [&](Vector2 m, Vector2 c) { return cloud(m, c + Vector2(0, -4)); }),
            Color(0.6f, 0.72f, 0.92f, 0.45f));
    rp.Fill(Union(clouds, cloud), Color(1, 1, 1, 0.95f));
    std::vector<Vector2> sparkles = ScatterIn(y0 + 120, height - 120, 43, 16, 0, 5);
    rp.Fill(Union(sparkles, [](Vector2 m, Vector2 c) { return Painter::Star(m, c, 6, 2.4f); }),
            Color(1.0f, 1.0f, 0.9f, 0.9f));
    return std::move(rp.painter());
}

// The map's bands, in the order they are painted: the twelve regions, the ground below the first
// level and the sky above the last.
constexpr int kFootBand = MapArt::REGIONS, kSkyBand = MapArt::REGIONS + 1, kBands = MapArt::REGIONS + 2;

// A band's picture as texture pixels: made into them where it is painted, so that the map's
// build only hands them over.
struct BandPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

BandPicture PaintBand(int band) {
    Painter p = band == kFootBand ? PaintFoot() : band == kSkyBand ? PaintSky() : PaintRegion(band);
    return {p.width(), p.height(), p.Pixels()};
}

std::string BandName(int band) {
    return band == kFootBand ? "map_foot" : band == kSkyBand ? "map_sky" : "map_region_" + std::to_string(band);
}

// Paints every band once on a few worker threads. Each band's first user takes its picture: it
// waits for a worker that is painting it, or paints it itself if no worker has started it yet
// (and so in a build without threads). A later user, after the textures were cleared, paints it
// afresh. The workers are detached and this object is never destroyed, so a program that ends
// while they paint does not wait for them: they touch nothing but their own pictures and the
// constant tables above.
class BandPainting {
public:
    BandPainting() {
        for (int b = 0; b < kBands; ++b) results_[b] = promises_[b].get_future();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        const int workers = 0;
#else
        const int workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
#endif
        for (int w = 0; w < workers; ++w) std::thread([this] { Work(); }).detach();
    }
    // Main thread only.
    BandPicture Take(int band) {
        if (delivered_[band]) return PaintBand(band);
        delivered_[band] = true;
        if (!claimed_[band].exchange(true)) return PaintBand(band);
        return results_[band].get();
    }

private:
    void Work() {
        for (int b = 0; b < kBands; ++b)
            if (!claimed_[b].exchange(true)) promises_[b].set_value(PaintBand(b));
    }
    std::promise<BandPicture> promises_[kBands];
    std::future<BandPicture> results_[kBands];
    std::atomic<bool> claimed_[kBands] = {};  // a worker or the main thread paints the band
    bool delivered_[kBands] = {};             // its picture was taken
};

BandPainting& Painting() {
    static BandPainting* painting = new BandPainting;
    return *painting;
}

SpriteRef Band(int band) {
    std::string name = BandName(band);
    if (SpriteRef done = Cached(name)) return done;
    BandPicture picture = Painting().Take(band);
    return engine::Sprite::FromTexture(
        engine::Textures::Create(name, picture.width, picture.height, std::move(picture.pixels)));
}

}  // namespace

void MapArt::PaintAhead() {
    Painting();
}

SpriteRef MapArt::Region(int region) {
    return Band(std::clamp(region, 0, REGIONS - 1));
}

SpriteRef MapArt::BelowFirstLevel() {
    return Band(kFootBand);
}

SpriteRef MapArt::AboveLastLevel() {
    return Band(kSkyBand);
}

SpriteRef MapArt::LevelButton(int region, bool open) {
    const Theme& t = kThemes[std::clamp(region, 0, REGIONS - 1)];
    // Open plates are stored per region, but every locked plate is stored under -1, so all regions
    // share one grey picture. This works because the locked colours don't depend on the theme.
    std::string name = "map_button_" + std::to_string(open ? region : -1);
    if (SpriteRef done = Cached(name)) return done;
    Painter p(96, 96);
    Color top = open ? t.buttonTop : Color(0.72f, 0.72f, 0.76f);
    Color bottom = open ? t.buttonBottom : Color(0.42f, 0.42f, 0.48f);
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0, -0.08f}, 0.9f); }, Color(0, 0, 0, 0.35f));
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0, 0.02f}, 0.9f); }, Color(1, 1, 1));
    p.Fill(
        [](Vector2 q) {
            return Painter::Circle(q, {0, 0.02f}, 0.78f);
        },
        [top, bottom](Vector2 q) { return Mix(bottom, top, 0.5f + q.y * 0.6f); });
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {0, 0.4f}, {0.5f, 0.22f}); }, Color(1, 1, 1, 0.3f));
    return p.Sprite(name);
}

SpriteRef MapArt::Padlock() {
    if (SpriteRef done = Cached("map_padlock")) return done;
    Painter p(64, 64);
    Color metal(0.95f, 0.78f, 0.3f), dark(0.55f, 0.38f, 0.1f);
    p.Fill(
        [](Vector2 q) {
            // The absolute value turns the circle into a ring 0.2 thick, and the next line cuts
            // away everything below its centre, leaving the arch of the shackle.
            float ring = std::fabs(Painter::Circle(q, {0, 0.18f}, 0.38f)) - 0.1f;
            return std::max(ring, 0.18f - q.y);
        },
        Color(0.75f, 0.75f, 0.8f));
    // A darker, slightly larger body goes under the golden one and shows around it as an outline.
    p.Fill([](Vector2 q) { return Painter::Box(q, {0, -0.3f}, {0.58f, 0.46f}, 0.14f); }, dark);
    p.Fill(
        [](Vector2 q) {
            return Painter::Box(q, {0, -0.27f}, {0.5f, 0.39f}, 0.1f);
        },
        [metal](Vector2 q) { return Mix(Tone(metal, 0.8f), metal, 0.5f + q.y); });
    p.Fill(
        [](Vector2 q) {
            return std::min(Painter::Circle(q, {0, -0.2f}, 0.12f), Painter::Box(q, {0, -0.38f}, {0.05f, 0.14f}));
        },
        dark);
    return p.Sprite("map_padlock");
}

SpriteRef MapArt::SquirrelIcon() {
    // The scale and the bottom-centre pivot must match those at the end of this method, so that a
    // picture found again stands on its point just like a new one.
    if (SpriteRef done = Cached("map_squirrel_icon", 100, {0.5f, 0.0f})) return done;
    Painter p(96, 112);
    Color fur(0.85f, 0.5f, 0.2f), light(1.0f, 0.85f, 0.65f), dark(0.45f, 0.22f, 0.08f);
    // A map pin under the squirrel's face, its point on the button below.
    p.Fill(
        [](Vector2 q) {
            return Painter::Triangle(q, {-0.35f, -0.25f}, {0.35f, -0.25f}, {0, -0.98f});
        },
        Color(0.9f, 0.2f, 0.25f));
    // A red disc of 0.72 under a white one of 0.62 leaves a rim of 0.1. It also covers the top of
    // the pin's triangle, so the two join smoothly.
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0, 0.08f}, 0.72f); }, Color(0.9f, 0.2f, 0.25f));
    p.Fill([](Vector2 q) { return Painter::Circle(q, {0, 0.08f}, 0.62f); }, Color(1, 1, 1));
    // The tail curls behind the head.
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {0.38f, 0.3f}, {0.22f, 0.36f}); }, Tone(fur, 0.9f));
    // Ears and head are joined in one fill of one colour and painted after the tail, which
    // therefore stays behind them.
    p.Fill(
        [](Vector2 q) {
            return std::min({Painter::Ellipse(q, {-0.26f, 0.48f}, {0.1f, 0.16f}),
                             Painter::Ellipse(q, {0.2f, 0.48f}, {0.1f, 0.16f}),
                             Painter::Ellipse(q, {-0.03f, 0.06f}, {0.38f, 0.33f})});
        },
        fur);
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {-0.03f, -0.06f}, {0.22f, 0.16f}); }, light);
    p.Fill(
        [](Vector2 q) {
            return std::min(Painter::Circle(q, {-0.17f, 0.12f}, 0.065f), Painter::Circle(q, {0.11f, 0.12f}, 0.065f));
        },
        Color(0.1f, 0.06f, 0.04f));
    p.Fill(
        [](Vector2 q) {
            return std::min(Painter::Circle(q, {-0.15f, 0.14f}, 0.022f), Painter::Circle(q, {0.13f, 0.14f}, 0.022f));
        },
        Color(1, 1, 1));
    p.Fill([](Vector2 q) { return Painter::Ellipse(q, {-0.03f, 0.0f}, {0.055f, 0.04f}); }, dark);
    return p.Sprite("map_squirrel_icon", 100, {0.5f, 0.0f});
}

SpriteRef MapArt::BackArrow() {
    if (SpriteRef done = Cached("ui_icon_back")) return done;
    Painter p(64, 64);
    p.Fill(
        [](Vector2 q) {
            return std::min(Painter::Triangle(q, {-0.62f, 0}, {-0.05f, 0.52f}, {-0.05f, -0.52f}),
                            Painter::Box(q, {0.25f, 0}, {0.36f, 0.17f}, 0.06f));
        },
        Color::white());
    return p.Sprite("ui_icon_back");
}

SpriteRef MapArt::CloseCross() {
    if (SpriteRef done = Cached("ui_icon_close")) return done;
    Painter p(64, 64);
    // The two strokes may be separate fills because both are opaque white, so their crossing
    // doesn't show.
    p.Fill([](Vector2 q) { return Painter::Segment(q, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.26f); }, Color::white());
    p.Fill([](Vector2 q) { return Painter::Segment(q, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.26f); }, Color::white());
    return p.Sprite("ui_icon_close");
}

SpriteRef MapArt::Cloud() {
    if (SpriteRef done = Cached("deco_cloud")) return done;
    Painter p(160, 80);
    // The picture is twice as wide as it is high and the unit is half its height, so x runs from
    // -2 to 2. That is why some centres lie beyond 1.
    auto cloud = [](Vector2 q) {
        return std::min({Painter::Circle(q, {-0.9f, -0.3f}, 0.42f), Painter::Circle(q, {-0.3f, 0.05f}, 0.62f),
                         Painter::Circle(q, {0.45f, -0.05f}, 0.55f), Painter::Circle(q, {1.05f, -0.35f}, 0.38f),
                         Painter::Box(q, {0.05f, -0.5f}, {1.3f, 0.25f}, 0.25f)});
    };
    // Looking up the shape 0.08 higher draws it 0.08 lower, so a bluish underside shows beneath
    // the white cloud painted next.
    p.Fill([&](Vector2 q) { return cloud(q + Vector2(0, 0.08f)); }, Color(0.75f, 0.82f, 0.95f, 0.6f));
    p.Fill(cloud, [](Vector2 q) { return Mix(Color(0.88f, 0.92f, 1.0f), Color(1, 1, 1), 0.6f + q.y); });
    return p.Sprite("deco_cloud");
}

namespace {
Color HillsColour(int layer) {
    return layer == 0 ? Color(0.36f, 0.6f, 0.55f) : Color(0.22f, 0.45f, 0.35f);
}
}  // namespace

Color MapArt::HillsGround(int layer) {
    return Tone(HillsColour(layer), 0.8f);
}

SpriteRef MapArt::Hills(int layer) {
    if (SpriteRef done = Cached("deco_hills_" + std::to_string(layer))) return done;
    // Its ends meet, so two copies side by side wrap without a seam.
    Painter p(480, 240);
    Color c = HillsColour(layer);
    float phase = layer * 1.7f, amp = layer == 0 ? 0.25f : 0.18f, base = layer == 0 ? 0.1f : -0.25f;
    p.Fill(
        [=](Vector2 q) {
            return q.y - (base + amp * std::sin(q.x * 1.5708f + phase) + 0.08f * std::sin(q.x * 4.7124f));
        },
        [c](Vector2 q) { return Mix(Tone(c, 0.8f), c, 0.5f + q.y * 0.5f); });
    return p.Sprite("deco_hills_" + std::to_string(layer));
}

SpriteRef MapArt::SmallStar() {
    if (SpriteRef done = Cached("deco_star")) return done;
    Painter p(48, 48);
    // The glow is painted first so that the sharp star of the same shape lies on top of it.
    p.Glow([](Vector2 q) { return Painter::Star(q, {0, 0}, 0.6f, 0.26f); }, Color(1.0f, 0.95f, 0.6f, 0.7f), 0.3f);
    p.Fill([](Vector2 q) { return Painter::Star(q, {0, 0}, 0.6f, 0.26f); }, Color(1.0f, 0.97f, 0.75f));
    return p.Sprite("deco_star");
}

SpriteRef MapArt::TitleSky() {
    if (SpriteRef done = Cached("title_sky")) return done;
    Painter p(120, 200);
    p.Fill([](Vector2) { return -1.0f; },
           [](Vector2 q) {
               float t = (q.y + 1) * 0.5f;
               // The height share t goes from 0 at the foot to 1 at the top. The factor 1.2
               // reaches full blue at t = 0.83. The dark blue of the next line begins at t = 0.6,
               // where its share stops being negative, and reaches 88 per cent at the top.
               Color c = Mix(Color(0.98f, 0.72f, 0.55f), Color(0.35f, 0.55f, 0.9f), t * 1.2f);
               return Mix(c, Color(0.18f, 0.22f, 0.55f), (t - 0.6f) * 2.2f);
           });
    return p.Sprite("title_sky");
}

SpriteRef MapArt::LoadingPicture() {
    if (SpriteRef done = Cached("loading_picture")) return done;
    Painter p(120, 200);
    p.Fill([](Vector2) { return -1.0f; },
           [](Vector2 q) {
               float t = (q.y + 1) * 0.5f;
               // The glow is 1 in the centre and fades smoothly outwards, a little faster sideways
               // than upwards. At most 60 per cent of the light colour is mixed in.
               float glow = std::exp(-(q.x * q.x * 4 + q.y * q.y * 3));
               return Mix(Mix(Color(0.1f, 0.12f, 0.35f), Color(0.2f, 0.35f, 0.6f), t), Color(0.35f, 0.55f, 0.8f),
                          glow * 0.6f);
           });
    for (int i = 0; i < 14; ++i) {
        // Fixed seeds give the same 14 rings on every run. The centre stays within 0.55 of the
        // middle and the radius below 0.05, so a ring fits the picture's half width of 0.6, give
        // or take its thin line.
        float x = (Hash(i, 3) * 2 - 1) * 0.55f, y = Hash(i, 4) * 2 - 1, r = 0.02f + 0.03f * Hash(i, 5);
        p.Fill([=](Vector2 q) { return std::fabs(Painter::Circle(q, {x, y}, r)) - 0.005f; }, Color(1, 1, 1, 0.35f));
    }
    return p.Sprite("loading_picture");
}
