// GameSceneIcons: each icon as shapes laid over one another with the Painter, painted when first
// needed.
#include "content/GameSceneIcons.h"

#include <algorithm>
#include <cmath>

#include "content/BubbleArt.h"
#include "content/Painter.h"
#include "content/WidgetKit.h"
#include "engine/RectTransform.h"

using engine::Color;
using engine::Vector2;

namespace GameSceneIcons {

using engine::kPi;

engine::SpriteRef SparkleSprite() {
    // The glow is painted first so the rays lie over it. Rays stand 45 degrees apart: even ones,
    // along the axes, reach 0.95 and the diagonal ones 0.55.
    return Painter::LaterSprite("ui_sparkle", 128, 128, [](Painter& p) {
        p.Glow([](Vector2 q) { return Painter::Circle(q, {0, 0}, 0.2f); }, Color(1.0f, 0.9f, 0.4f, 0.9f), 0.75f);
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4, len = i % 2 ? 0.55f : 0.95f;
            p.Fill(
                [a, len](Vector2 q) {
                    return Painter::Segment(q, {0, 0}, {std::cos(a) * len, std::sin(a) * len}, 0.07f);
                },
                Color(1, 1, 0.85f, 0.9f));
        }
    });
}

engine::SpriteRef IconSprite(const std::string& name) {
    // The name is captured by value because painting may happen after the caller's string is gone.
    // It is also part of the sprite's key, so each icon gets its own picture. A name matching no
    // branch paints nothing and leaves the sprite blank.
    return Painter::LaterSprite("ui_icon_" + name, 64, 64, [name](Painter& p) {
        Color w = Color::white();
        if (name == "pause") {
            p.Fill([](Vector2 q) { return Painter::Box(q, {-0.3f, 0}, {0.14f, 0.55f}, 0.08f); }, w);
            p.Fill([](Vector2 q) { return Painter::Box(q, {0.3f, 0}, {0.14f, 0.55f}, 0.08f); }, w);
        } else if (name == "close") {
            p.Fill([](Vector2 q) { return Painter::Segment(q, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.26f); }, w);
            p.Fill([](Vector2 q) { return Painter::Segment(q, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.26f); }, w);
        } else if (name == "bolt") {
            // The shape functions give distances that are negative inside, so std::min joins two
            // shapes. The second triangle is the first turned half round the centre, and together
            // they make the zigzag.
            p.Fill(
                [](Vector2 q) {
                    return std::min(Painter::Triangle(q, {0.15f, 0.9f}, {-0.5f, -0.1f}, {0.1f, -0.05f}),
                                    Painter::Triangle(q, {-0.15f, -0.9f}, {0.5f, 0.1f}, {-0.1f, 0.05f}));
                },
                Color(1.0f, 0.92f, 0.3f));
        } else if (name == "gear") {
            // Eight teeth round a wheel with a hole through it.
            p.Fill(
                [](Vector2 q) {
                    float r = q.magnitude(), a = std::atan2(q.y, q.x);
                    // cos(8a) peaks eight times a turn, once per tooth. At radius 0.7 a point at
                    // angle 0 is within the 0.82 tooth and gets painted, while one at 22.5 degrees
                    // lies beyond the 0.62 gap and does not.
                    float tooth = std::cos(a * 8) > 0.2f ? 0.82f : 0.62f;
                    // std::max keeps only what is inside both shapes: within the outer edge and
                    // outside the hole of radius 0.26. At the centre the second term is +0.26, so
                    // nothing is painted there.
                    return std::max(r - tooth, 0.26f - r);
                },
                w);
        } else if (name == "arrow") {
            // Three dots 0.4 apart lead up to the arrowhead, whose base at 0.5 clears the last
            // dot's edge at 0.37.
            for (float y : {-0.55f, -0.15f, 0.25f})
                p.Fill([y](Vector2 q) { return Painter::Circle(q, {0, y}, 0.12f); }, w);
            p.Fill([](Vector2 q) { return Painter::Triangle(q, {0, 0.95f}, {-0.32f, 0.5f}, {0.32f, 0.5f}); }, w);
        }
    });
}

engine::SpriteRef AudioIconSprite(bool music, bool on) {
    // Both flags go into the name, giving four separate sprites such as "ui_icon_music_on".
    const std::string name = std::string("ui_icon_") + (music ? "music_" : "sound_") + (on ? "on" : "off");
    return Painter::LaterSprite(name, 72, 72, [music, on](Painter& p) {
        Color ink = on ? Color::white() : Color(0.8f, 0.8f, 0.88f);
        if (music) {
            p.Fill(
                [](Vector2 q) {
                    // Two note heads, two stems and a beam joined into one shape. The right-hand
                    // note sits 0.16 higher than the left, and the beam's ends differ by the same
                    // amount to keep the slant.
                    return std::min({Painter::Ellipse(q, {-0.42f, -0.52f}, {0.25f, 0.19f}),
                                     Painter::Ellipse(q, {0.42f, -0.36f}, {0.25f, 0.19f}),
                                     Painter::Segment(q, {-0.2f, -0.5f}, {-0.2f, 0.6f}, 0.13f),
                                     Painter::Segment(q, {0.64f, -0.34f}, {0.64f, 0.76f}, 0.13f),
                                     Painter::Segment(q, {-0.2f, 0.56f}, {0.64f, 0.72f}, 0.26f)});
                },
                ink);
        } else {
            p.Fill(
                [](Vector2 q) {
                    return std::min({Painter::Box(q, {-0.52f, 0}, {0.17f, 0.22f}, 0.04f),
                                     Painter::Triangle(q, {-0.5f, 0}, {0.02f, 0.62f}, {0.02f, -0.62f})});
                },
                ink);
            // Sound waves appear only when the sound is on; the music icon has none in either
            // state.
            if (on)
                for (float r : {0.32f, 0.58f})
                    p.Fill(
                        [r](Vector2 q) {
                            // Taking the absolute distance to a circle and subtracting 0.06 turns
                            // it into a thin ring. The wedge on the next line keeps only the part
                            // facing away from the speaker: for r = 0.32, the point (0.34, 0)
                            // gives -0.06 and is painted, while (-0.30, 0) gives about +0.35 and
                            // is not.
                            float ring = std::abs(Painter::Circle(q, {0.02f, 0}, r)) - 0.06f;
                            return std::max(ring, std::abs(q.y) - (q.x - 0.02f) * 1.1f);
                        },
                        ink);
        }
        // The slash is laid down twice, a wide dark stroke and then a narrower bright one, so a
        // dark edge separates it from the icon. Swapping the two would bury the bright stroke.
        if (!on) {
            p.Fill(
                [](Vector2 q) {
                    return Painter::Segment(q, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.3f);
                },
                Color(0.45f, 0.05f, 0.08f));
            p.Fill(
                [](Vector2 q) {
                    return Painter::Segment(q, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.18f);
                },
                Color(1.0f, 0.3f, 0.28f));
        }
    });
}

void ShotsIcon(engine::RectTransform* icon) {
    // Sizes are taken once from the icon's height, so its rectangle must be laid out before this
    // call. At a height of 100 the bubbles are 54 across with the lower pair centred at -23 and
    // 23: they overlap by 8 and span exactly 100.
    const float s = icon->rect().height, d = s * 0.54f;
    const Vector2 at[3] = {{-0.23f * s, -0.2f * s}, {0.23f * s, -0.2f * s}, {0, 0.2f * s}};
    // Colour slots handed to ColourBubble, in the order lower left, lower right, top.
    const int slot[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i)
        WidgetKit::Picture(
            WidgetKit::Rect("Bubble" + std::to_string(i), icon->transform(), {0.5f, 0.5f}, {d, d}, at[i]),
            BubbleArt::ColourBubble(slot[i]));
}

}  // namespace GameSceneIcons
