// EffectsArt: small effect pictures, each one shade supersampled by the Painter, and the effect
// templates built from them, each animated by one clip that poses all of its parts.
#include "content/EffectsArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/BubbleArt.h"
#include "content/Painter.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Time.h"

using engine::Color;
using engine::GameObject;
using engine::PrefabRef;
using engine::SpriteRef;
using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp01;
using engine::Mathf::Smoothstep;
using paint::Mix;
using paint::WithAlpha;

namespace {

// a over b, straight alpha.
Color Over(Color a, Color b) {
    // Straight-alpha colours can't simply be added, so each is weighted by its coverage and the
    // sum divided by the combined alpha. With both alphas 0.5, oa is 0.75 and the colour is two
    // thirds a, one third b.
    float oa = a.a + b.a * (1 - a.a);
    // Two fully transparent inputs would make ch divide by zero.
    if (oa <= 0) return {0, 0, 0, 0};
    auto ch = [&](float x, float y) { return (x * a.a + y * b.a * (1 - a.a)) / oa; };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), oa};
}
// A cheap repeatable hash in 0..1, so the effects look the same every run.
float Hash(int i, int salt = 0) {
    // The arithmetic is unsigned because it is meant to overflow, and unsigned overflow wraps by
    // definition. The salt gives one index several unrelated values, so within an effect a part's
    // angle, reach and size don't rise and fall together.
    unsigned h = unsigned(i) * 374761393u + unsigned(salt) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}
// Cubic ease-out for bursts: at u = 0.5 it already returns 0.875, so parts shoot out early and
// then drift. It expects u in 0..1.
float EaseOut(float u) {
    return 1 - (1 - u) * (1 - u) * (1 - u);
}

// shade: the colour at a point, y up from -1 to 1, x the same units across (so wider pictures
// reach past 1). Taken as it comes, so the painter's loop calls it without a std::function.
template <class Shader>
SpriteRef Paint(const std::string& name, int w, int h, float unitsHigh, const Shader& shade,
                Vector2 pivot = {0.5f, 0.5f}) {
    // The key is the name alone, so a name must stand for one tint, size and shape; a second call
    // with the same name and another tint gets the first picture. As Paint is a template, each
    // shader type has its own cache.
    static std::map<std::string, SpriteRef> cache;
    // The texture table is cleared with each new engine; then the picture is painted again.
    if (auto it = cache.find(name); it != cache.end()) {
        // After the table is cleared an old id may be gone or belong to another picture, so the
        // stored name is compared too before the sprite is reused.
        const engine::TextureData* tex = engine::Textures::Info(it->second->texture);
        if (tex && tex->name == name) return it->second;
    }
    // Painted when first drawn, or ahead in a frame's spare time.
    engine::TextureId tex = Painter::Later(name, w, h, [shade](Painter& painter) { painter.Supersample(shade); });
    // Pixels per world unit, from the height; the width follows. A 16 by 64 picture 0.32 units
    // high gets 200 pixels per unit and so is 0.08 units wide.
    auto sprite = engine::Sprite::FromTexture(tex, float(h) / unitsHigh, pivot);
    sprite->name = name;
    cache[name] = sprite;
    return sprite;
}

// A hue wheel where whole turns drop out, so -0.25 gives the same colour as 0.75.
Color Hue(float turns) {
    float h = (turns - std::floor(turns)) * 6.0f;
    // Each channel is the same clamped triangle wave, shifted by a third of the wheel. At 0 turns
    // the waves give 2, 0 and 0, clamped to pure red; at a third of a turn h is 2 and only green
    // is lit.
    auto ch = [h](float offset) { return Clamp01(std::fabs(std::fmod(h + offset, 6.0f) - 3.0f) - 1.0f); };
    return {ch(0), ch(4), ch(2)};
}

// A small lit sphere: the shading of the board's bubbles in miniature.
Color Ball(Color base, Vector2 p, float radius) {
    float x = p.x / radius, y = p.y / radius, rr = x * x + y * y;
    // Outside the disc there is no surface, and the square root below would get a negative number.
    if (rr >= 1) return {0, 0, 0, 0};
    // x, y and z form the unit normal of a sphere seen from the front. The light is a direction of
    // nearly unit length pointing up, left and towards the viewer, so its dot product with the
    // normal stays close to the 0..1 range.
    float z = std::sqrt(1 - rr);
    float diffuse = std::max(0.0f, -0.45f * x + 0.6f * y + 0.66f * z);
    Color c = Mix(Color(base.r * 0.35f, base.g * 0.35f, base.b * 0.45f), base, 0.35f + 0.75f * diffuse);
    // The high power keeps the highlight small: at the ball's centre the dot product is 0.66,
    // which raised to 24 is practically nothing, while facing the light it is about 1.
    float specular = std::pow(std::max(0.0f, -0.45f * x + 0.6f * y + 0.66f * z), 24.0f);
    c = Mix(c, Color::white(), Clamp01(specular * 0.9f));
    // Fading over the outer 14 percent of the radius brings alpha to zero exactly where the cut
    // above begins, so the edge has no step.
    c.a = 1 - Smoothstep(0.86f, 1.0f, std::sqrt(rr));
    return c;
}

// Pictures.

SpriteRef SoftGlow(const std::string& name, Color tint, float units) {
    return Paint(name, 64, 64, units, [tint](Vector2 p) {
        float r = p.magnitude();
        // Alpha reaches zero at radius 1, the middle of each side, so the corners stay empty and
        // the square picture shows no border.
        return WithAlpha(Mix(Color::white(), tint, Smoothstep(0.0f, 0.7f, r)),
                         std::pow(1 - Smoothstep(0.0f, 1.0f, r), 1.6f));
    });
}

SpriteRef Ring(const std::string& name, Color tint, float units, float width) {
    return Paint(name, 128, 128, units, [tint, width](Vector2 p) {
        // Distance from the ring's centre line. The band reaches width to both sides, so its outer
        // edge sits at 0.95, inside the picture: a width of 0.09 puts the line at 0.86 and the
        // band from 0.77 to 0.95.
        float d = std::fabs(p.magnitude() - (0.95f - width));
        float a = 1 - Smoothstep(0.0f, width, d);
        return WithAlpha(Mix(Color::white(), tint, d / width), a * a);
    });
}

SpriteRef Droplet() {
    return Paint("fx-droplet", 32, 32, 0.1f, [](Vector2 p) {
        Color glow = WithAlpha(Color(0.85f, 0.95f, 1.0f), 0.5f * (1 - Smoothstep(0.4f, 1.0f, p.magnitude())));
        return Over(Ball(Color(0.9f, 0.97f, 1.0f), p, 0.55f), glow);
    });
}

// A streak pointing up the picture: bright head, fading tail.
SpriteRef Spark(const std::string& name, Color tint) {
    return Paint(name, 16, 64, 0.32f, [tint](Vector2 p) {
        float along = Clamp01((p.y + 1) * 0.5f);
        // The half width shrinks from 0.18 at the head to 0.054 at the tail. This picture is four
        // times as high as wide, so x only runs to 0.25 and the head must stay below that.
        float half = 0.18f * (0.3f + 0.7f * along);
        float a = (1 - Smoothstep(half * 0.5f, half, std::fabs(p.x))) * along * along;
        return WithAlpha(Mix(tint, Color::white(), along * along), a);
    });
}

SpriteRef Smoke() {
    return Paint("fx-smoke", 64, 64, 0.5f, [](Vector2 p) {
        // Three overlapping lumps make a puff rather than a disc.
        float a = 0;
        const Vector2 lumps[3] = {{-0.25f, -0.1f}, {0.25f, -0.05f}, {0.0f, 0.25f}};
        // Taking the strongest lump rather than the sum keeps the overlaps from turning denser
        // than the lumps. Each lump ends 0.62 from its centre, so the furthest reaches 0.87 and
        // isn't cut by the border.
        for (const Vector2& l : lumps) a = std::max(a, 1 - Smoothstep(0.2f, 0.62f, (p - l).magnitude()));
        float shade = 0.55f + 0.25f * Clamp01(p.y + 0.5f);
        return Color(shade, shade * 0.95f, shade * 0.9f, a * 0.8f);
    });
}

bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Twice the signed area of the triangle p, a, b: its sign tells on which side of the edge from
    // a to b the point lies.
    auto side = [](Vector2 p, Vector2 a, Vector2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    // The point is outside only when the signs disagree, so the corners may run in either
    // direction, and a point on an edge, where the value is zero, counts as inside.
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

SpriteRef Shard(int variant) {
    return Paint("fx-shard-" + std::to_string(variant), 48, 48, 0.2f, [variant](Vector2 p) {
        // The variant skews the corners: 0 leaves them as written, while 2 makes k 0.4 and moves a
        // to (-0.1, -0.75), b to (0.7, 0.05) and c to (-0.55, 0.85).
        float k = 0.2f * float(variant);
        Vector2 a{-0.5f + k, -0.75f}, b{0.7f, -0.35f + k}, c{-0.15f - k, 0.85f};
        if (!InsideTriangle(p, a, b, c)) return Color(0, 0, 0, 0);
        // Lighter towards the top edge, like light caught in a facet.
        float t = Clamp01((p.y + 0.8f) / 1.6f);
        Color ice = Mix(Color(0.55f, 0.82f, 1.0f), Color(0.95f, 1.0f, 1.0f), t);
        return WithAlpha(ice, 0.92f);
    });
}

SpriteRef Flame() {
    // Pivot at the top: the picture hangs down from the shot's centre and is turned with the flight.
    return Paint("fx-flame", 32, 128, 1.6f,
                 [](Vector2 p) {
                     float along = Clamp01((p.y + 1) * 0.5f);  // 1 at the bubble, 0 at the tail's end
                     // The square root widens the flame quickly from its tip: a quarter of the way
                     // up it is already 0.15 of the final 0.28. The added 0.02 keeps the division
                     // below from hitting zero at the very end.
                     float half = 0.26f * std::sqrt(along) + 0.02f;
                     float edge = std::fabs(p.x) / half;
                     if (edge >= 1) return Color(0, 0, 0, 0);
                     Color hot = Mix(Color(1.0f, 0.35f, 0.08f), Color(1.0f, 0.92f, 0.55f), along * (1 - edge));
                     float a = (1 - Smoothstep(0.5f, 1.0f, edge)) * std::pow(along, 1.4f);
                     // White shows only in the last 15 percent before the bubble and along the
                     // middle, reaching at most 0.6 of the mix.
                     return WithAlpha(Mix(hot, Color::white(), Clamp01((along - 0.85f) * 4) * (1 - edge)), a * 0.9f);
                 },
                 {0.5f, 1.0f});
}

SpriteRef Bolt(int seed) {
    return Paint("fx-bolt-" + std::to_string(seed), 512, 48, 0.5f, [seed](Vector2 p) {
        // A jagged line across the picture: straight pieces between repeatable kinks.
        const int pieces = 24;
        // Half the picture's width in shader units: x uses the same scale as y, so it runs to
        // about 10.67 either way and must be rescaled before it can count pieces.
        float w = 512.0f / 48.0f;
        float u = Clamp01((p.x + w) / (2 * w)) * pieces;
        // At the right border u is exactly 24; the cap keeps it in piece 23 with f = 1, the end of
        // the last piece.
        int i = std::min(pieces - 1, int(u));
        float f = u - float(i);
        // Neighbouring pieces ask for the same kink at their shared end, so the line has no gaps.
        // The offset stays within 0.55 of the middle, and the seed acts as the hash's salt, giving
        // each bolt its own shape.
        auto kink = [seed](int k) { return (Hash(k, seed) - 0.5f) * 1.1f; };
        float y = kink(i) + (kink(i + 1) - kink(i)) * f;
        float d = std::fabs(p.y - y);
        Color core = WithAlpha(Color::white(), 1 - Smoothstep(0.05f, 0.12f, d));
        Color glow = WithAlpha(Color(0.55f, 0.8f, 1.0f), 0.7f * (1 - Smoothstep(0.1f, 0.7f, d)));
        return Over(core, glow);
    });
}

SpriteRef Sparkle(const std::string& name, Color tint) {
    return Paint(name, 48, 48, 0.22f, [tint](Vector2 p) {
        // A four-pointed star with a soft halo.
        float ax = std::fabs(p.x), ay = std::fabs(p.y);
        // Each product is zero on one axis and grows faster further out, so the arms taper: the
        // vertical arm ends about 0.093 from its axis at height 0.5 and 0.051 at height 1.
        float star = 1 - Smoothstep(0.0f, 0.14f, std::min(ax * (0.25f + ay * 2.5f), ay * (0.25f + ax * 2.5f)));
        star *= 1 - Smoothstep(0.55f, 1.0f, std::max(ax, ay));
        float halo = 0.6f * std::pow(1 - Smoothstep(0.0f, 0.6f, p.magnitude()), 1.5f);
        return Over(WithAlpha(Mix(Color::white(), tint, 0.35f), star), WithAlpha(tint, halo));
    });
}

SpriteRef Leaf(Color tint) {
    char name[48];
    // The tint is written into the name because Paint caches by name: without it, differently
    // coloured leaves would share one picture. The first green, 0.35, 0.75, 0.25, becomes
    // fx-leaf-59bf3f.
    std::snprintf(name, sizeof name, "fx-leaf-%02x%02x%02x", int(tint.r * 255), int(tint.g * 255), int(tint.b * 255));
    return Paint(name, 48, 48, 0.2f, [tint](Vector2 p) {
        // A pointed oval with a lighter middle vein.
        float w = 0.42f * (1 - p.y * p.y);
        // Cutting the tips at 0.92 also keeps w above about 0.06, so the divisions by w below
        // can't meet zero.
        if (std::fabs(p.y) > 0.92f || std::fabs(p.x) > w) return Color(0, 0, 0, 0);
        Color c = Mix(tint, Color(tint.r * 0.6f, tint.g * 0.6f, tint.b * 0.6f), Clamp01(std::fabs(p.x) / w));
        if (std::fabs(p.x) < 0.035f) c = Mix(c, Color::white(), 0.5f);
        return WithAlpha(c, 1 - Smoothstep(0.8f, 1.0f, std::fabs(p.x) / w));
    });
}

// Building blocks of the templates.

engine::SpriteRenderer* Part(GameObject& root, const std::string& name, SpriteRef sprite, int order,
                             Color tint = Color::white()) {
    // Pose finds parts by child index, so the order of the Part calls in a template is the
    // numbering its clip relies on. Adding or moving a part means adjusting those indices.
    GameObject* c = GameObject::Create(name, &root.transform());
    auto* r = c->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    r->color = tint;
    return r;
}

// Places, turns, sizes and fades one part of an effect.
void Pose(GameObject& root, int child, Vector2 at, float scale, float degrees, float alpha) {
    engine::Transform& root_t = root.transform();
    if (child >= root_t.childCount()) return;
    engine::Transform* t = root_t.GetChild(child);
    // Depth is kept as it was; only the position in the plane is animated.
    t->SetLocalPosition({at.x, at.y, t->localPosition().z});
    t->SetLocalScale({scale, scale, 1});
    t->SetLocalEulerAngles({0, 0, degrees});
    // Only alpha is overwritten, so the tint given to Part survives, but any alpha given there
    // lasts only until the first pose.
    if (auto* r = t->gameObject()->GetComponent<engine::SpriteRenderer>()) r->color.a = Clamp01(alpha);
}

void Animate(GameObject& root, const std::string& state, float length, engine::WrapMode wrap,
             std::function<void(GameObject&, float)> pose) {
    engine::AnimationClip clip;
    clip.name = state;
    clip.length = length;
    clip.wrapMode = wrap;
    // Clips are posed by progress from 0 to 1 rather than seconds, and the clamp holds the last
    // pose once time passes the end. The length must be above zero.
    clip.apply = [length, pose = std::move(pose)](GameObject& o, float t) { pose(o, Clamp01(t / length)); };
    auto* animator = root.AddComponent<engine::Animator>();
    animator->AddState(std::move(clip));
    animator->defaultState = state;
}

// Effects made as plain copies (not from the pool) remove themselves.
class EffectLifetime : public engine::Behaviour {
public:
    float seconds = 1.0f;
    // The delay is read here once, so it has to be set before Start runs; changing it later has no
    // effect.
    void Start() override { GameObject::Destroy(gameObject(), seconds); }
};

// The time given should outlast the effect's clip, or the object vanishes mid-animation; Cure
// plays for 1.0 second and is given 1.1.
void SelfRemoving(GameObject& root, float seconds) {
    root.AddComponent<EffectLifetime>()->seconds = seconds;
}

// A flame that burns while its shot moves and dies down once it stops, the way a trail left by
// distance travelled would; it flickers as it burns.
class TrailFlame : public engine::Behaviour {
public:
    // Forgetting the last position matters when a flame is switched on again elsewhere: the jump
    // between the two places isn't measured, and it starts at full strength.
    void OnEnable() override {
        seen_ = false;
        strength_ = 1;
    }
    void LateUpdate() override {
        Vector3 p = transform()->position();
        // With no earlier position to compare, the first frame counts as a move of a whole unit,
        // which is full burning.
        float moved = seen_ ? (p - last_).magnitude() : 1.0f;
        last_ = p;
        seen_ = true;
        // Moving 0.05 units or more in a frame asks for full strength, less for a proportional
        // share. Strength closes a quarter of the gap per call, so after a stop it goes 1, 0.75,
        // 0.56, 0.42 rather than snapping off.
        strength_ += (Clamp01(moved / 0.05f) - strength_) * 0.25f;
        clock_ += engine::Time::deltaTime();
        float s = std::sin(clock_ * 26.0f), c = std::sin(clock_ * 52.0f + 1.0f);
        engine::Transform& root = gameObject()->transform();
        if (root.childCount() < 2) return;
        // The flame's pivot is at its top, so shrinking the height pulls the tail in towards the
        // shot. At zero strength a quarter of the length remains, but alpha has reached zero by
        // then.
        root.GetChild(0)->SetLocalScale({1.0f + 0.08f * c, (0.25f + 0.75f * strength_) * (1.0f + 0.12f * s), 1});
        if (auto* r = root.GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()) r->color.a = strength_;
        if (auto* r = root.GetChild(1)->gameObject()->GetComponent<engine::SpriteRenderer>())
            r->color.a = (0.45f + 0.1f * c) * strength_;
    }

private:
    Vector3 last_;
    bool seen_ = false;
    float strength_ = 1;
    float clock_ = 0;
};

// Zero degrees points right and angles grow counterclockwise, so 90 is up.
Vector2 Direction(float degrees) {
    return {std::cos(degrees * engine::kDeg2Rad), std::sin(degrees * engine::kDeg2Rad)};
}

}  // namespace

SpriteRef EffectsArt::Dot(int index) {
    // Indices 0 to 5 take the board's colours, 6 is a dark ball with an orange halo, 7 is the
    // rainbow, whose white base is replaced per point below, and anything else is plain white.
    Color base = index >= 0 && index < 6 ? BubbleArt::SlotColor(index)
                 : index == 6            ? Color(0.22f, 0.22f, 0.26f)
                                         : Color::white();
    Color halo = index == 6 ? Color(1.0f, 0.55f, 0.15f) : Mix(base, Color::white(), 0.35f);
    bool rainbow = index == 7;
    // Painting may happen after this function has returned, so the shader copies what it needs; a
    // captured reference would dangle.
    return Paint("aim-dot-" + std::to_string(index), 32, 32, DOT_UNITS, [=](Vector2 p) {
        Color core = base;
        // The angle around the centre comes out as -0.5 to 0.5 turns and is shifted to 0 to 1, one
        // trip round the hue wheel.
        if (rainbow) core = Mix(Hue(std::atan2(p.y, p.x) / (2 * engine::kPi) + 0.5f), Color::white(), 0.15f);
        float r = p.magnitude();
        Color glow = WithAlpha(rainbow ? Mix(core, Color::white(), 0.4f) : halo,
                               0.65f * std::pow(1 - Smoothstep(0.45f, 1.0f, r), 1.5f));
        Color rim = WithAlpha(Color::white(), 0.95f * (1 - Smoothstep(0.0f, 0.07f, std::fabs(r - 0.56f))));
        return Over(Ball(core, p, 0.56f), Over(rim, glow));
    });
}

SpriteRef EffectsArt::SymbolDot(int slot) {
    Color base = BubbleArt::SlotColor(slot);
    return Paint("aim-symbol-dot-" + std::to_string(slot), 32, 32, DOT_UNITS * 1.6f, [=](Vector2 p) {
        constexpr float kPixel = 2.0f / 32;
        // Dividing the point by 0.78 draws the symbol at 78 percent size; multiplying the result
        // by 0.78 turns the distance back into picture units, which the pixel-wide edges below
        // depend on.
        float d = BubbleArt::SymbolDistance(slot, p * (1 / 0.78f)) * 0.78f;
        // Distance becomes pixel coverage: half a pixel inside the outline is full, on it is 0.5,
        // half a pixel outside is nothing. The white rim uses the same rule on an outline 2.2
        // pixels further out.
        Color fill = WithAlpha(Mix(base, Color::white(), 0.1f), Clamp01(0.5f - d / kPixel));
        Color rim = WithAlpha(Color::white(), 0.95f * Clamp01(0.5f - (d - 2.2f * kPixel) / kPixel));
        return Over(fill, rim);
    });
}

PrefabRef EffectsArt::DotTemplate() {
    // The static makes the template once; later calls hand out the same one.
    static PrefabRef t = engine::MakePrefab("AimDot", [](GameObject& obj) {
        auto* r = obj.AddComponent<engine::SpriteRenderer>();
        r->sprite = Dot(0);
        r->sortingOrder = 4;
    });
    return t;
}

PrefabRef EffectsArt::PopBurst() {
    static PrefabRef t = engine::MakePrefab("BubbleExplosion", [](GameObject& obj) {
        Part(obj, "Flash", SoftGlow("fx-pop-flash", Color(0.75f, 0.9f, 1.0f), 0.75f), 6);
        Part(obj, "Ring", Ring("fx-pop-ring", Color(0.7f, 0.9f, 1.0f), 0.7f, 0.09f), 6);
        constexpr int drops = 8;
        for (int i = 0; i < drops; ++i) Part(obj, "Drop", Droplet(), 7);
        // Child 0 is the flash, 1 the ring, and the drops follow from 2.
        Animate(obj, "Pop", 0.4f, engine::WrapMode::Once, [](GameObject& o, float u) {
            float e = EaseOut(u), fade = 1 - u;
            Pose(o, 0, {0, 0}, 0.45f + 0.45f * e, 0, fade * fade * fade);
            Pose(o, 1, {0, 0}, 0.55f + 0.45f * e, 0, 0.85f * fade * fade);
            for (int i = 0; i < drops; ++i) {
                // Drops sit 45 degrees apart and the hash adds at most 15.75, so the spread looks
                // uneven but no drop overtakes its neighbour.
                float a = (float(i) + 0.35f * Hash(i, 1)) * 360.0f / drops;
                float reach = 0.25f + 0.15f * Hash(i, 2);
                // The outward move is eased while the fall grows with the square of time, so drops
                // fly out first and then sag.
                Vector2 at = Direction(a) * (0.16f + reach * e) + Vector2{0, -0.1f * u * u};
                Pose(o, 2 + i, at, (0.8f + 0.5f * Hash(i, 3)) * (1 - 0.5f * u), 0, std::pow(fade, 1.5f));
            }
        });
    });
    return t;
}

PrefabRef EffectsArt::BombBlast() {
    static PrefabRef t = engine::MakePrefab("BubbleBoom", [](GameObject& obj) {
        const int smokes = 6, sparks = 14;
        for (int i = 0; i < smokes; ++i) Part(obj, "Smoke", Smoke(), 5);
        Part(obj, "Flash", SoftGlow("fx-boom-flash", Color(1.0f, 0.6f, 0.15f), 1.9f), 6);
        Part(obj, "Fire", SoftGlow("fx-boom-fire", Color(1.0f, 0.3f, 0.05f), 1.2f), 6, Color(1.0f, 0.85f, 0.6f));
        Part(obj, "Ring", Ring("fx-boom-ring", Color(1.0f, 0.65f, 0.2f), 1.3f, 0.1f), 7);
        for (int i = 0; i < sparks; ++i) Part(obj, "Spark", Spark("fx-spark-hot", Color(1.0f, 0.55f, 0.1f)), 7);
        // Smokes are children 0 to 5, then flash 6, fire 7, ring 8, and sparks from 9; the poses
        // derive these indices from the two counts.
        Animate(obj, "Blast", 0.8f, engine::WrapMode::Once, [=](GameObject& o, float u) {
            float e = EaseOut(u);
            for (int i = 0; i < smokes; ++i) {
                float a = float(i) * 360.0f / smokes + 30.0f * Hash(i, 4);
                Vector2 at = Direction(a) * (0.2f + 0.5f * e) + Vector2{0, 0.35f * u};
                // Smoke starts invisible and fades in over the first 15 percent, letting the flash
                // be seen first.
                Pose(o, i, at, 0.8f + 0.9f * e, a, 0.75f * Smoothstep(0.0f, 0.15f, u) * (1 - u));
            }
            Pose(o, smokes, {0, 0}, 0.6f + 0.6f * e, 0, (1 - u) * (1 - u));
            Pose(o, smokes + 1, {0, 0}, 0.5f + 0.7f * e, 0, 1 - Smoothstep(0.0f, 0.6f, u));
            Pose(o, smokes + 2, {0, 0}, 0.3f + 1.2f * e, 0, 1 - Smoothstep(0.2f, 0.8f, u));
            for (int i = 0; i < sparks; ++i) {
                float a = float(i) * 360.0f / sparks + 12.0f * Hash(i, 5);
                float reach = 0.7f + 0.5f * Hash(i, 6);
                // The spark picture points up, which is 90 degrees in Direction's terms, so 90 is
                // taken off to aim its head outward.
                Pose(o, smokes + 3 + i, Direction(a) * (0.15f + reach * e), 1.0f - 0.4f * u, a - 90.0f,
                     1 - Smoothstep(0.4f, 0.9f, u));
            }
        });
    });
    return t;
}

PrefabRef EffectsArt::IceBreak() {
    static PrefabRef t = engine::MakePrefab("IceBreak", [](GameObject& obj) {
        constexpr int shards = 8;
        Part(obj, "Flash", SoftGlow("fx-ice-flash", Color(0.6f, 0.85f, 1.0f), 0.7f), 6);
        for (int i = 0; i < shards; ++i) Part(obj, "Shard", Shard(i % 3), 7);
        Animate(obj, "Break", 0.7f, engine::WrapMode::Once, [](GameObject& o, float u) {
            float e = EaseOut(u);
            Pose(o, 0, {0, 0}, 0.6f + 0.3f * e, 0, 0.8f * (1 - u) * (1 - u));
            for (int i = 0; i < shards; ++i) {
                float a = float(i) * 360.0f / shards + 20.0f * Hash(i, 7);
                Vector2 at = Direction(a) * (0.08f + (0.3f + 0.15f * Hash(i, 8)) * e) + Vector2{0, -0.45f * u * u};
                // Each shard starts turned to its own direction and spins at a fixed rate, up to
                // 270 degrees either way over the clip.
                float spin = (Hash(i, 9) - 0.5f) * 540.0f * u + a;
                Pose(o, 1 + i, at, 0.8f + 0.4f * Hash(i, 10), spin, 1 - Smoothstep(0.5f, 1.0f, u));
            }
        });
    });
    return t;
}

PrefabRef EffectsArt::Trail() {
    static PrefabRef t = engine::MakePrefab("RocketFire", [](GameObject& obj) {
        // Behind the shot it follows.
        Part(obj, "Flame", Flame(), -1);
        Part(obj, "Glow", SoftGlow("fx-trail-glow", Color(1.0f, 0.5f, 0.1f), 1.0f), -2, Color(1.0f, 0.7f, 0.35f, 0.5f));
        // There is no clip here: TrailFlame drives the parts from movement, and expects the flame
        // as child 0 and the glow as child 1.
        obj.AddComponent<TrailFlame>();
    });
    return t;
}

PrefabRef EffectsArt::Lightning() {
    static PrefabRef t = engine::MakePrefab("ThunderEffect", [](GameObject& obj) {
        Part(obj, "Band", SoftGlow("fx-bolt-band", Color(0.5f, 0.75f, 1.0f), 1.0f), 7, Color(0.8f, 0.9f, 1.0f));
        Part(obj, "BoltA", Bolt(1), 8);
        Part(obj, "BoltB", Bolt(2), 8);
        Animate(obj, "Thunder", 0.6f, engine::WrapMode::Once, [](GameObject& o, float u) {
            float fade = 1 - Smoothstep(0.35f, 1.0f, u);
            // Progress is cut into 12 steps, so over 0.6 seconds the brighter bolt changes every
            // 0.05 seconds.
            bool first = int(u * 12) % 2 == 0;  // the two bolts take turns, so the light crackles
            engine::Transform* band = o.transform().GetChild(0);
            Pose(o, 0, {0, 0}, 1, 0, 0.5f * fade);
            // Pose can only scale evenly, so the stretch has to come after it. At 5.5 units the
            // band slightly outreaches the bolts, which are 512/48 times 0.5, about 5.33 units
            // wide.
            band->SetLocalScale({5.5f, 0.55f + 0.2f * fade, 1});
            Pose(o, 1, {0, 0}, 1, 0, first ? fade : 0.35f * fade);
            Pose(o, 2, {0, 0}, 1, 0, first ? 0.35f * fade : fade);
        });
        SelfRemoving(obj, 1.0f);
    });
    return t;
}

PrefabRef EffectsArt::Cure() {
    static PrefabRef t = engine::MakePrefab("Cure", [](GameObject& obj) {
        constexpr int stars = 12;
        Part(obj, "Glow", SoftGlow("fx-cure-glow", Color(1.0f, 0.9f, 0.5f), 1.3f), 8);
        for (int i = 0; i < stars; ++i)
            Part(obj, "Star",
                 Sparkle(i % 2 ? "fx-cure-star-gold" : "fx-cure-star-green",
                         i % 2 ? Color(1.0f, 0.85f, 0.3f) : Color(0.6f, 1.0f, 0.5f)),
                 9);
        Animate(obj, "Cure", 1.0f, engine::WrapMode::Once, [](GameObject& o, float u) {
            float e = EaseOut(u);
            Pose(o, 0, {0, 0}, 0.5f + 0.6f * e, 0, 0.8f * (1 - u));
            for (int i = 0; i < stars; ++i) {
                float a = float(i) * 360.0f / stars + 90.0f * u;
                // Size swings between 0.2 and 1.0 of each star's own, and the 1.7 offset per index
                // keeps the stars from pulsing together.
                float twinkle = 0.6f + 0.4f * std::sin(u * 25.0f + float(i) * 1.7f);
                Pose(o, 1 + i, Direction(a) * (0.2f + 0.55f * e), (1.0f + 0.6f * Hash(i, 11)) * twinkle, a,
                     1 - Smoothstep(0.55f, 1.0f, u));
            }
        });
        SelfRemoving(obj, 1.1f);
    });
    return t;
}

PrefabRef EffectsArt::FallingLeaves(int kind) {
    static std::map<int, PrefabRef> made;
    // The remainder of a negative number is negative in C++, so 5 is added and the remainder taken
    // again: -1 becomes 4, and 6 becomes 1.
    kind = ((kind % 5) + 5) % 5;
    if (auto it = made.find(kind); it != made.end()) return it->second;
    static const Color tints[5] = {
        {0.35f, 0.75f, 0.25f}, {0.6f, 0.8f, 0.2f}, {0.95f, 0.6f, 0.2f}, {1.0f, 0.6f, 0.75f}, {0.3f, 0.7f, 0.55f}};
    Color tint = tints[kind];
    PrefabRef t = engine::MakePrefab("FallingLeaves" + std::to_string(kind + 1), [tint](GameObject& obj) {
        constexpr int leaves = 7;
        // Leaves cycle through three lightnesses, 0, 15 and 30 percent white, so one kind needs
        // three pictures for its seven leaves.
        for (int i = 0; i < leaves; ++i) Part(obj, "Leaf", Leaf(Mix(tint, Color::white(), 0.15f * float(i % 3))), 8);
        Animate(obj, "Fall", 2.0f, engine::WrapMode::Once, [](GameObject& o, float u) {
            for (int i = 0; i < leaves; ++i) {
                float x0 = (Hash(i, 12) - 0.5f) * 0.9f, y0 = (Hash(i, 13) - 0.3f) * 0.4f;
                float sway = std::sin(u * 7.0f + float(i) * 2.1f) * 0.22f;
                Vector2 at{x0 + sway + 0.3f * u * (Hash(i, 14) - 0.5f), y0 - 1.3f * u};
                // The tilt follows the same wave as the sway but 1.2 radians ahead, so a leaf
                // leans before it swings. The 40 degrees per index start the leaves at different
                // angles.
                float tilt = std::sin(u * 7.0f + float(i) * 2.1f + 1.2f) * 50.0f + 40.0f * float(i);
                Pose(o, i, at, 0.8f + 0.4f * Hash(i, 15), tilt,
                     Smoothstep(0.0f, 0.08f, u) * (1 - Smoothstep(0.6f, 1.0f, u)));
            }
        });
        SelfRemoving(obj, 2.1f);
    });
    made[kind] = t;
    return t;
}

SpriteRef EffectsArt::BirdGlow() {
    return SoftGlow("fx-bird-glow", Color(1.0f, 0.85f, 0.35f), 0.9f);
}

void EffectsArt::DressBird(GameObject& bird, SpriteRef picture) {
    // The clips address the body as child 0 and the glow as child 1, so the bird must have no
    // children before this call.
    Part(bird, "Body", std::move(picture), 0);
    Part(bird, "Glow", BirdGlow(), -1, Color(1, 1, 1, 0));
    auto clip = [](const std::string& name, float length, bool flying) {
        engine::AnimationClip c;
        c.name = name;
        c.length = length;
        c.wrapMode = engine::WrapMode::Loop;
        c.apply = [length, flying](GameObject& o, float t) {
            if (o.transform().childCount() < 2) return;
            // One full sine wave fits the clip's length, so the end of the loop meets its start
            // without a jump.
            float s = std::sin(t / length * 2 * engine::kPi);
            engine::Transform* body = o.transform().GetChild(0);
            if (flying) {
                // Wing beats: a quick squash and a tilt into the climb; in flight it draws over the board.
                body->SetLocalPosition({0, 0.04f * s, -0.01f});
                body->SetLocalScale({1.0f + 0.06f * s, 1.0f - 0.16f * s, 1});
                body->SetLocalEulerAngles({0, 0, 8.0f * s + 6.0f});
            } else {
                body->SetLocalPosition({0, 0.02f * s, -0.01f});
                // The resting pose writes the plain width, and a zero turn below, because the
                // flying clip changes both and its last values would otherwise remain.
                body->SetLocalScale({1, 1.0f + 0.04f * s, 1});
                body->SetLocalEulerAngles({0, 0, 0});
            }
            // The order is set with each pose, so changing clips also moves the bird in front of
            // the board or back; the glow stays one below the body.
            if (auto* r = body->gameObject()->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = flying ? 9 : 0;
            if (auto* g = o.transform().GetChild(1)->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                g->sortingOrder = flying ? 8 : -1;
                g->color.a = flying ? 0.55f + 0.15f * s : 0.0f;
            }
        };
        return c;
    };
    auto* anim = bird.AddComponent<engine::SkeletonAnimation>();
    anim->AddClip(clip("state1", 1.2f, false));
    anim->AddClip(clip("state2", 0.28f, true));
    anim->startingAnimation = "state1";
    anim->startingLoop = true;
}
