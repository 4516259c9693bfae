// GameIcon: fewer and bolder shapes than the bubble on the board: at 32 pixels a thin outline or
// a small gloss turns to mush, so the bird fills most of the glass and every part has a dark edge.
#include "content/GameIcon.h"

#include <algorithm>
#include <cmath>

#include "content/Painter.h"

using engine::Color;
using engine::Vector2;

engine::TextureData GameIcon::Picture(int size) {
    Painter p(size, size);
    const Color edge(0.06f, 0.13f, 0.32f), glassTop(0.55f, 0.85f, 1.0f), glassBottom(0.12f, 0.4f, 0.86f);
    const Color feather(1.0f, 0.76f, 0.12f), outline(0.3f, 0.14f, 0.04f);
    auto circle = [](Vector2 c, float r) { return [c, r](Vector2 q) { return Painter::Circle(q, c, r); }; };
    auto ellipse = [](Vector2 c, Vector2 r) { return [c, r](Vector2 q) { return Painter::Ellipse(q, c, r); }; };
    auto triangle = [](Vector2 a, Vector2 b, Vector2 c) {
        return [a, b, c](Vector2 q) { return Painter::Triangle(q, a, b, c); };
    };

    // The glass: lit from the top left, deeper blue towards the bottom right.
    p.Fill(circle({0, 0}, 0.97f), edge);
    p.Fill(circle({0, 0}, 0.88f), [&](Vector2 q) {
        float t = std::clamp(0.5f - (q.y - q.x * 0.4f) * 0.55f, 0.0f, 1.0f);
        return paint::Mix(glassTop, glassBottom, t);
    });
    // The bird, sitting low in the glass, looking right.
    p.Fill(triangle({-0.42f, -0.02f}, {-0.8f, 0.2f}, {-0.74f, -0.3f}), outline);  // tail
    p.Fill(triangle({-0.45f, -0.05f}, {-0.7f, 0.08f}, {-0.66f, -0.2f}), paint::Mix(feather, outline, 0.3f));
    p.Fill(circle({0.0f, -0.12f}, 0.6f), outline);
    p.Fill(circle({0.0f, -0.12f}, 0.52f), [&](Vector2 q) {
        float t = std::clamp((q.y + 0.64f) / 1.04f, 0.0f, 1.0f);
        return paint::Mix(paint::Mix(feather, outline, 0.18f), paint::Mix(feather, Color::white(), 0.3f), t);
    });
    p.Fill(ellipse({0.08f, -0.38f}, {0.3f, 0.2f}), paint::Mix(feather, Color::white(), 0.55f));  // belly
    p.Fill(ellipse({-0.2f, -0.16f}, {0.26f, 0.15f}), paint::Mix(feather, outline, 0.3f));        // wing
    p.Fill(triangle({-0.04f, 0.36f}, {0.08f, 0.66f}, {0.18f, 0.36f}), outline);                  // tuft
    p.Fill(circle({0.22f, 0.08f}, 0.17f), outline);
    p.Fill(circle({0.22f, 0.08f}, 0.13f), Color::white());
    p.Fill(circle({0.26f, 0.07f}, 0.075f), Color(0.04f, 0.04f, 0.08f));
    p.Fill(triangle({0.44f, 0.02f}, {0.8f, -0.1f}, {0.44f, -0.22f}), outline);  // beak
    p.Fill(triangle({0.48f, -0.03f}, {0.72f, -0.1f}, {0.48f, -0.17f}), Color(1.0f, 0.45f, 0.1f));
    // One broad shine on the glass, over the bird as it would be.
    p.Fill(ellipse({-0.42f, 0.5f}, {0.26f, 0.15f}), paint::WithAlpha(Color::white(), 0.7f));

    const engine::TextureData* made = engine::Textures::Get(p.Make("window_icon_" + std::to_string(size)));
    return made ? *made : engine::TextureData{};
}
