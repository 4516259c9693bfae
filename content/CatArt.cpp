// CatArt: painting the cat's parts and posing them for its five animations.
#include "content/CatArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Painter.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "game/core/GlobalData.h"

using engine::Color;
using engine::GameObject;
using engine::kPi;
using engine::Vector2;
using engine::Vector3;

namespace {

// All the cat's pictures are handed over with this one value, so the parts keep the same scale
// next to each other. The resting positions further down are matched to that scale.
constexpr float PPU = 240.0f;

const Color kFur{1.0f, 0.63f, 0.26f};
const Color kFurDark{0.86f, 0.43f, 0.13f};
const Color kCream{1.0f, 0.92f, 0.78f};
const Color kLine{0.36f, 0.18f, 0.08f};
const Color kPink{1.0f, 0.56f, 0.62f};
const Color kEye{0.12f, 0.16f, 0.14f};

using P = Painter;

// Fills a shape with an outline of the given width around it, and a soft light from the upper left.
template <class Sdf>
void Outlined(Painter& p, const Sdf& sdf, Color fill, float line = 0.07f) {
    p.Fill([&](Vector2 q) { return sdf(q) - line; }, kLine);
    p.Fill(sdf, [&](Vector2 q) {
        float light = std::clamp(0.55f + 0.25f * q.y - 0.12f * q.x, 0.0f, 1.0f);
        return Color::Lerp(fill * Color(0.88f, 0.85f, 0.85f), fill, light);
    });
}

engine::SpriteRef Head() {
    return Painter::LaterSprite(
        "cat_head", 128, 128,
        [](Painter& p) {
            auto ears = [](Vector2 q) {
                return std::min(P::Triangle(q, {-0.82f, 0.05f}, {-0.62f, 0.95f}, {-0.12f, 0.5f}),
                                P::Triangle(q, {0.82f, 0.05f}, {0.62f, 0.95f}, {0.12f, 0.5f}));
            };
            Outlined(p, ears, kFur);
            p.Fill(
                [](Vector2 q) {
                    return std::min(P::Triangle(q, {-0.68f, 0.18f}, {-0.6f, 0.78f}, {-0.28f, 0.48f}),
                                    P::Triangle(q, {0.68f, 0.18f}, {0.6f, 0.78f}, {0.28f, 0.48f}));
                },
                kPink);
            auto face = [](Vector2 q) { return P::Ellipse(q, {0, -0.08f}, {0.86f, 0.7f}); };
            Outlined(p, face, kFur);
            // Forehead stripes.
            for (float x : {-0.2f, 0.0f, 0.2f})
                p.Fill([x](Vector2 q) { return P::Segment(q, {x, 0.58f}, {x * 0.8f, 0.36f}, 0.08f); }, kFurDark);
            for (float s : {-1.0f, 1.0f})
                p.Fill(
                    [s](Vector2 q) {
                        return P::Segment(q, {s * 0.84f, -0.05f}, {s * 0.62f, -0.02f}, 0.07f);
                    },
                    kFurDark);
            p.Fill([](Vector2 q) { return P::Ellipse(q, {0, -0.4f}, {0.44f, 0.28f}); }, kCream);
            for (float s : {-1.0f, 1.0f})
                p.Fill(
                    [s](Vector2 q) {
                        return P::Circle(q, {s * 0.52f, -0.3f}, 0.13f);
                    },
                    Color(1.0f, 0.5f, 0.55f, 0.45f));
            p.Fill(
                [](Vector2 q) {
                    return P::Triangle(q, {-0.09f, -0.2f}, {0.09f, -0.2f}, {0, -0.31f}) - 0.02f;
                },
                kPink);
            for (float s : {-1.0f, 1.0f}) {
                p.Fill([s](Vector2 q) { return P::Segment(q, {0, -0.32f}, {s * 0.13f, -0.43f}, 0.035f); }, kLine);
                for (float dy : {-0.04f, 0.06f})
                    p.Fill(
                        [s, dy](Vector2 q) {
                            return P::Segment(q, {s * 0.38f, -0.32f + dy * 0.5f}, {s * 0.98f, -0.28f + dy * 2}, 0.022f);
                        },
                        Color(0.3f, 0.2f, 0.15f, 0.8f));
            }
        },
        PPU);
}

// The three pairs of eyes: open, happy arcs, closed and sad.
engine::SpriteRef Eyes(int kind) {
    return Painter::LaterSprite(
        "cat_eyes" + std::to_string(kind), 128, 128,
        [kind](Painter& p) {
            for (float s : {-1.0f, 1.0f}) {
                Vector2 c{s * 0.36f, 0.02f};
                if (kind == 0) {
                    p.Fill([c](Vector2 q) { return P::Ellipse(q, c, {0.15f, 0.2f}); }, kEye);
                    p.Fill([c](Vector2 q) { return P::Circle(q, c + Vector2(0.05f, 0.08f), 0.055f); }, Color::white());
                    p.Fill([c](Vector2 q) { return P::Circle(q, c + Vector2(-0.05f, -0.07f), 0.025f); },
                           Color::white());
                } else if (kind == 1) {
                    p.Fill(
                        [c](Vector2 q) {
                            return std::min(P::Segment(q, c + Vector2(-0.14f, -0.04f), c + Vector2(0, 0.1f), 0.07f),
                                            P::Segment(q, c + Vector2(0, 0.1f), c + Vector2(0.14f, -0.04f), 0.07f));
                        },
                        kEye);
                } else {
                    p.Fill(
                        [c, s](Vector2 q) {
                            return P::Segment(q, c + Vector2(-0.14f, 0.02f * s), c + Vector2(0.14f, -0.02f * s), 0.06f);
                        },
                        kEye);
                    p.Fill(
                        [c, s](Vector2 q) {
                            return P::Segment(q, c + Vector2(-0.16f * s, 0.2f), c + Vector2(0.1f * s, 0.26f), 0.05f);
                        },
                        kLine);
                }
            }
        },
        PPU);
}

engine::SpriteRef Body() {
    return Painter::LaterSprite(
        "cat_body", 128, 128,
        [](Painter& p) {
            auto body = [](Vector2 q) {
                return std::min(P::Ellipse(q, {0, -0.28f}, {0.74f, 0.68f}), P::Ellipse(q, {0, 0.3f}, {0.46f, 0.55f}));
            };
            Outlined(p, body, kFur);
            for (float s : {-1.0f, 1.0f})
                for (float y : {-0.05f, -0.3f})
                    p.Fill(
                        [s, y](Vector2 q) {
                            return P::Segment(q, {s * 0.72f, y}, {s * 0.45f, y + 0.08f}, 0.09f);
                        },
                        kFurDark);
            p.Fill([](Vector2 q) { return P::Ellipse(q, {0, -0.3f}, {0.38f, 0.52f}); }, kCream);
            for (float s : {-1.0f, 1.0f}) {
                auto foot = [s](Vector2 q) { return P::Ellipse(q, {s * 0.36f, -0.86f}, {0.26f, 0.13f}); };
                Outlined(p, foot, kCream, 0.05f);
                for (float dx : {-0.07f, 0.07f})
                    p.Fill(
                        [s, dx](Vector2 q) {
                            return P::Segment(q, {s * 0.36f + dx, -0.92f}, {s * 0.36f + dx, -0.82f}, 0.025f);
                        },
                        kLine);
            }
        },
        PPU);
}

// The tail grows from the bottom of its picture (the pivot), curling up to the right.
engine::SpriteRef Tail() {
    return Painter::LaterSprite(
        "cat_tail", 96, 128,
        [](Painter& p) {
            Vector2 pts[6] = {{-0.3f, -0.95f}, {0.05f, -0.75f}, {0.35f, -0.4f},
                              {0.42f, 0.05f},  {0.3f, 0.45f},   {0.05f, 0.7f}};
            auto tail = [pts](Vector2 q) {
                float d = 1e9f;
                for (int i = 0; i < 5; ++i) d = std::min(d, P::Segment(q, pts[i], pts[i + 1], 0.3f - i * 0.02f));
                return d;
            };
            Outlined(p, tail, kFur, 0.06f);
            for (int i = 1; i < 5; ++i) {
                Vector2 c = pts[i], dir = (pts[i + 1] - pts[i - 1]).normalized(), n{-dir.y, dir.x};
                p.Fill([c, n](Vector2 q) { return P::Segment(q, c - n * 0.14f, c + n * 0.14f, 0.07f); }, kFurDark);
            }
            p.Fill([](Vector2 q) { return P::Circle(q, {0.05f, 0.7f}, 0.12f); }, kCream);
        },
        PPU, {0.3f, 0.05f});
}

// The paw hangs from the shoulder at the top of its picture (the pivot).
engine::SpriteRef Paw() {
    return Painter::LaterSprite("cat_paw", 48, 96,
                                [](Painter& p) {
                                    auto arm = [](Vector2 q) { return P::Segment(q, {0, 0.72f}, {0, -0.62f}, 0.34f); };
                                    Outlined(p, arm, kFur, 0.06f);
                                    p.Fill([](Vector2 q) { return P::Circle(q, {0, -0.62f}, 0.2f); }, kCream);
                                },
                                PPU, {0.5f, 0.88f});
}

// Looks exactly two levels below the root, where Build puts the parts, and returns the first match
// or null. Renaming a part in Build or nesting it deeper would make Apply skip it silently.
GameObject* Part(GameObject& root, const char* name) {
    for (engine::Transform* rig : root.transform().children())
        for (engine::Transform* part : rig->children())
            if (part->gameObject()->name() == name) return part->gameObject();
    return nullptr;
}

// Relies on the rig being the root's first child; a root without children gives null.
GameObject* Rig(GameObject& root) {
    return root.transform().childCount() ? root.transform().GetChild(0)->gameObject() : nullptr;
}

// One pose of the whole rig.
struct Pose {
    // The defaults describe the resting cat, so a pose function sets just what differs. A
    // bodyStretch of 1 means no stretch.
    float rigY = 0, bodyStretch = 1;
    float headY = 0, headTilt = 0;
    float tail = 0, paw = 0;
    int eyes = 0;  // 0 open, 1 happy, 2 sad
};

// Where each part rests, in the rig's space.
constexpr Vector3 kBody{0, 0.27f, 0.02f};
constexpr Vector3 kHead{0, 0.66f, -0.02f};
constexpr Vector3 kTail{0.2f, 0.1f, 0.04f};
constexpr Vector3 kPaw{-0.15f, 0.42f, -0.01f};

// Writes absolute values computed from the resting positions and never adds to the current ones. A
// pose therefore leaves nothing behind from the clip played before it, and missing parts are
// skipped.
void Apply(GameObject& root, const Pose& pose) {
    if (GameObject* rig = Rig(root)) rig->transform().SetLocalPosition({0, pose.rigY, 0});
    if (GameObject* body = Part(root, "Body")) {
        // Width shrinks as height grows, so the body seems to keep its volume: a stretch of 1.05
        // gives a width of 0.95.
        body->transform().SetLocalScale({2 - pose.bodyStretch, pose.bodyStretch, 1});
        // The centre moves by about half of the change in height, which keeps the feet near the
        // ground while the body scales.
        body->transform().SetLocalPosition(kBody + Vector3(0, (pose.bodyStretch - 1) * 0.26f, 0));
    }
    if (GameObject* head = Part(root, "Head")) {
        // The head is not a child of the body, so it has to follow the stretch by itself: at 0.94
        // it sinks by 0.03.
        head->transform().SetLocalPosition(kHead + Vector3(0, pose.headY + (pose.bodyStretch - 1) * 0.5f, 0));
        head->transform().SetLocalEulerAngles({0, 0, pose.headTilt});
        // Shows the one pair of eyes whose child index equals pose.eyes and hides the other two.
        for (int k = 0; k < 3; ++k)
            if (k < head->transform().childCount())
                head->transform().GetChild(k)->gameObject()->SetActive(k == pose.eyes);
    }
    if (GameObject* tail = Part(root, "Tail")) tail->transform().SetLocalEulerAngles({0, 0, pose.tail});
    if (GameObject* paw = Part(root, "Paw")) {
        paw->transform().SetLocalEulerAngles({0, 0, pose.paw});
        paw->transform().SetLocalPosition(kPaw + Vector3(0, (pose.bodyStretch - 1) * 0.4f, 0));
    }
}

engine::AnimationClip Clip(const char* name, float length, engine::WrapMode wrap, Pose (*pose)(float t, float len)) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrapMode = wrap;
    // The function pointer and length are captured by value because the clip outlives this call. A
    // pose depends on the time alone, so it can be evaluated at any moment and in any order.
    c.apply = [pose, length](GameObject& obj, float t) { Apply(obj, pose(t, length)); };
    return c;
}

// Starts and ends at zero for a whole number of cycles, which lets looping clips repeat without a
// jump.
float Wave(float t, float len, float cycles = 1) {
    return std::sin(t / len * 2 * kPi * cycles);
}

Pose Stand(float t, float len) {
    Pose p;
    p.bodyStretch = 1 + 0.025f * Wave(t, len);
    p.headY = 0.008f * Wave(t, len);
    p.headTilt = 3 * Wave(t, len);
    p.tail = 10 * Wave(t, len);
    p.eyes = (t > len - 0.15f) ? 2 : 0;  // a blink at the end of each breath
    return p;
}

Pose Aim(float t, float len) {
    Pose p;
    p.headTilt = 9 + 2 * Wave(t, len);
    p.headY = 0.01f;
    // The raised paw sways between -61 and -49 degrees.
    p.paw = -55 + 6 * Wave(t, len);
    p.tail = 18 * Wave(t, len, 2);
    return p;
}

Pose Throw(float t, float len) {
    Pose p;
    float k = t / len;
    // The paw winds up from -70 to -110 during the first 35% of the clip, then swings to 0 by 75%
    // and stays there. Both branches give -110 at the switch, so the motion has no jump.
    p.paw = k < 0.35f ? -70 - 40 * (k / 0.35f) : -110 + 110 * std::min(1.0f, (k - 0.35f) / 0.4f);
    // Half a sine wave is zero at both ends, so the squash, tilt and tail swing fade in and out
    // within the throw.
    p.bodyStretch = 1 - 0.06f * std::sin(k * kPi);
    p.headTilt = 12 * std::sin(k * kPi);
    p.tail = -15 * std::sin(k * kPi);
    return p;
}

Pose Win(float t, float len) {
    Pose p;
    // One hop per clip: 0 at the start, 1 in the middle and 0 again at the end, so the loop joins
    // on the ground.
    float hop = std::abs(std::sin(t / len * kPi));
    p.rigY = 0.14f * hop;
    // Squashed to 0.96 on the ground and stretched to 1.05 at the top of the hop.
    p.bodyStretch = 1 + 0.05f * hop - 0.04f * (1 - hop);
    p.paw = -150 + 20 * Wave(t, len);
    p.headTilt = 6 * Wave(t, len);
    p.tail = 25 + 10 * Wave(t, len);
    p.eyes = 1;
    return p;
}

Pose Lose(float t, float len) {
    Pose p;
    // The slump is complete after 60% of the clip, and the pose then holds still.
    float k = std::min(1.0f, t / (len * 0.6f));
    // Eases out, fast at first and slow at the end: halfway through the slump, k = 0.5 already
    // gives 0.75.
    float e = 1 - (1 - k) * (1 - k);
    p.bodyStretch = 1 - 0.06f * e;
    p.headY = -0.06f * e;
    p.headTilt = -12 * e;
    p.tail = -35 * e;
    p.paw = 8 * e;
    p.eyes = 2;
    return p;
}

GameObject* Sprite(const char* name, engine::Transform* parent, engine::SpriteRef sprite, Vector3 at, int order) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform().SetLocalPosition(at);
    auto* r = obj->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return obj;
}

}  // namespace

// The animation component sits on the root because Apply searches downwards from the object it is
// given. The parts use sorting orders from sortingOrder to sortingOrder + 4, from the tail at the
// back to the paw in front.
engine::SkeletonAnimation* CatArt::Build(engine::Transform* parent, Vector3 at, int sortingOrder) {
    GameObject* root = GameObject::Create("Cat", parent);
    root->transform().SetLocalPosition(at);
    // Hops move this inner object, so the root stays where the caller placed it.
    GameObject* rig = GameObject::Create("Rig", &root->transform());

    Sprite("Tail", &rig->transform(), Tail(), kTail, sortingOrder);
    Sprite("Body", &rig->transform(), Body(), kBody, sortingOrder + 1);
    GameObject* head = Sprite("Head", &rig->transform(), Head(), kHead, sortingOrder + 2);
    // Creation order is the index used by Pose::eyes, so these must remain the head's first three
    // children, in this order.
    for (int k = 0; k < 3; ++k) Sprite("Eyes", &head->transform(), Eyes(k), {0, 0, -0.01f}, sortingOrder + 3);
    Sprite("Paw", &rig->transform(), Paw(), kPaw, sortingOrder + 4);

    auto* anim = root->AddComponent<engine::SkeletonAnimation>();
    using engine::WrapMode;
    anim->AddClip(Clip(GlobalData::STATE_CAT_STAND, 2.4f, WrapMode::Loop, &Stand));
    anim->AddClip(Clip(GlobalData::STATE_CAT_TOUCH, 0.9f, WrapMode::Loop, &Aim));
    anim->AddClip(Clip(GlobalData::STATE_CAT_THROW, 0.45f, WrapMode::Once, &Throw));
    anim->AddClip(Clip(GlobalData::STATE_CAT_WIN, 0.6f, WrapMode::Loop, &Win));
    anim->AddClip(Clip(GlobalData::STATE_CAT_LOSE, 1.0f, WrapMode::Once, &Lose));
    anim->startingAnimation = GlobalData::STATE_CAT_STAND;
    anim->startingLoop = true;
    // Poses the cat at once; otherwise all three pairs of eyes would stay active together until a
    // clip is first applied.
    Apply(*root, Pose{});
    return anim;
}
