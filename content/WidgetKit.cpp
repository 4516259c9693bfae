// WidgetKit: how the interface pieces are made and painted.
#include "content/WidgetKit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/Art.h"
#include "content/Painter.h"
#include "content/Scenes.h"
#include "engine/Animation.h"
#include "engine/AnimationClip.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace WidgetKit {

namespace {
using engine::kPi;
}

// Initialised by position as top, bottom, rim, so the field order of ButtonColours must stay as it
// is.
const ButtonColours kGreen{{0.55f, 0.9f, 0.35f}, {0.18f, 0.62f, 0.16f}, {0.85f, 1.0f, 0.7f}};
const ButtonColours kOrange{{1.0f, 0.74f, 0.3f}, {0.93f, 0.45f, 0.1f}, {1.0f, 0.92f, 0.7f}};
const ButtonColours kBlue{{0.45f, 0.75f, 1.0f}, {0.15f, 0.42f, 0.85f}, {0.8f, 0.92f, 1.0f}};
const ButtonColours kRed{{1.0f, 0.45f, 0.42f}, {0.8f, 0.15f, 0.18f}, {1.0f, 0.8f, 0.78f}};
const ButtonColours kPurple{{0.78f, 0.55f, 1.0f}, {0.48f, 0.22f, 0.8f}, {0.92f, 0.85f, 1.0f}};

engine::SpriteRef PlateSprite(const std::string& name, int w, int h, float radius, Color top, Color bottom, Color rim) {
    return engine::Sprite::FromTexture(Art::Plate(name, w, h, radius, top, bottom, rim));
}

// A texture already registered under the name is returned as it is and the colours passed are
// ignored, so one name must stand for one set of colours.
engine::SpriteRef CircleSprite(const std::string& name, Color top, Color bottom, Color rim) {
    if (engine::TextureId done = engine::Textures::Find(name)) return engine::Sprite::FromTexture(done);
    return Painter::LaterSprite(name, 96, 96, [top, bottom, rim](Painter& p) {
        // Layers go from back to front: shadow, rim, face, gloss. The shadow reaches down to y =
        // -0.98 and the rim only to -0.90, which leaves a thin dark crescent below.
        p.Fill([](Vector2 q) { return Painter::Circle(q, {0, -0.04f}, 0.94f); }, Color(0, 0, 0, 0.3f));
        p.Fill([](Vector2 q) { return Painter::Circle(q, {0, 0.02f}, 0.92f); }, rim);
        p.Fill(
            [](Vector2 q) {
                // The face is 0.12 smaller in radius than the rim disc, which leaves the rim
                // visible. Its blend 0.5 + 0.6y runs from about 0.03 at the lowest point (y =
                // -0.78) to 0.99 at the highest (y = 0.82), nearly the full range between the two
                // colours.
                return Painter::Circle(q, {0, 0.02f}, 0.8f);
            },
            [top, bottom](Vector2 q) { return Color::Lerp(bottom, top, std::clamp(0.5f + q.y * 0.6f, 0.0f, 1.0f)); });
        p.Fill([](Vector2 q) { return Painter::Ellipse(q, {0, 0.45f}, {0.5f, 0.22f}); }, Color(1, 1, 1, 0.28f));
    });
}

engine::SpriteRef StarSprite(bool lit) {
    if (engine::TextureId done = engine::Textures::Find(lit ? "ui_star_lit" : "ui_star_dim"))
        return engine::Sprite::FromTexture(done);
    return Painter::LaterSprite(lit ? "ui_star_lit" : "ui_star_dim", 96, 96, [lit](Painter& p) {
        // Distances are negative inside a shape, so adding shrinks it and subtracting grows it.
        // The 0.06 pulls the star in, and the outline drawn with - 0.1 then ends 0.04 outside the
        // unshrunk star.
        auto star = [](Vector2 q) { return Painter::Star(q, {0, -0.04f}, 0.9f, 0.42f) + 0.06f; };
        if (lit) {
            p.Fill([&](Vector2 q) { return star(q) - 0.1f; }, Color(0.62f, 0.3f, 0.02f));
            p.Fill(star, [](Vector2 q) {
                return Color::Lerp(Color(1.0f, 0.62f, 0.05f), Color(1.0f, 0.95f, 0.35f),
                                   std::clamp(0.5f + q.y * 0.6f, 0.0f, 1.0f));
            });
            p.Fill(
                [](Vector2 q) {
                    return Painter::Ellipse(q, {-0.18f, 0.28f}, {0.16f, 0.09f});
                },
                Color(1, 1, 1, 0.7f));
        } else {
            p.Fill([&](Vector2 q) { return star(q) - 0.1f; }, Color(0.35f, 0.27f, 0.2f));
            p.Fill(star, Color(0.62f, 0.55f, 0.48f));
            // The further 0.16 inset gives a smaller, darker star in the middle, which makes the
            // dim one look hollow.
            p.Fill([&](Vector2 q) { return star(q) + 0.16f; }, Color(0.5f, 0.43f, 0.37f));
        }
    });
}

// Both anchors are the same point, so the size delta is the rectangle's full size and `at` is the
// offset from that point to the pivot. Callers wanting a full-screen rectangle call Stretch
// afterwards.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 at,
                    Vector2 pivot) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// A null sprite paints a plain block of colour, as the fade covers do. Raycast is off by default,
// so decoration laid over a button does not take its touches.
Image* Picture(RectTransform* rt, engine::SpriteRef sprite, Color color, bool raycast) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Text* BoldText(Transform* on, int fontSize, Color color, TextAnchor align) {
    auto* text = on->gameObject()->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->bold = true;
    text->alignment = align;
    return text;
}

Text* Label(Transform* parent, const std::string& name, Vector2 size, Vector2 at, const std::string& text, int fontSize,
            Color color, TextAnchor align, Color shadow) {
    RectTransform* rt = Rect(name, parent, {0.5f, 0.5f}, size, at);
    Text* t = BoldText(rt->transform(), fontSize, color, align);
    t->text = text;
    t->shadowColor = shadow;
    t->shadowOffset = {0, -2.5f};
    return t;
}

// The box is 1.6 font sizes high, so size 20 gets 32. The shadow's zero alpha turns the shadow
// off.
Text* BodyText(Transform* parent, const std::string& name, Vector2 at, const std::string& text, int fontSize,
               Color color) {
    return Label(parent, name, {340, fontSize * 1.6f}, at, text, fontSize, color, TextAnchor::MiddleCenter,
                 {1, 1, 1, 0.0f});
}

engine::AnimationClip ButtonEffectClip(const char* clipName) {
    engine::AnimationClip c;
    c.name = clipName;
    c.length = 0.3f;
    c.apply = [](GameObject& obj, float t) {
        float k = t / 0.3f;
        // The first 35% shrinks evenly from 1 to 0.86; the rest eases back along a quarter sine
        // with a small half-sine bump on top. At k = 0.675 that is 0.86 + 0.099 + 0.06, about
        // 1.02, so the button springs slightly past full size.
        float s = k < 0.35f ? 1 - 0.14f * (k / 0.35f)
                            : 0.86f + 0.14f * std::sin((k - 0.35f) / 0.65f * kPi * 0.5f) +
                                  0.06f * std::sin((k - 0.35f) / 0.65f * kPi);
        // The sines do not land exactly on their end values in floating point; this leaves the
        // button at precisely 1.
        if (k >= 1) s = 1;
        // The scale is set outright, not multiplied, so a button with another resting scale would
        // end at 1.
        obj.transform().SetLocalScale({s, s, 1});
    };
    return c;
}

engine::Button* MakeButton(Transform* parent, const std::string& name, Vector2 size, Vector2 at, const ButtonColours& c,
                           const std::string& caption, int fontSize, std::function<void()> onClick, Vector2 anchor,
                           bool round) {
    RectTransform* rt = Rect(name, parent, anchor, size, at);
    // Name and size together identify the picture, so buttons that share both must also share
    // colours.
    std::string key = name + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    // The corner radius is 45% of the height, capped at 26: a height of 40 gives 18, a height of
    // 80 gives 26.
    engine::SpriteRef sprite = round ? CircleSprite("ui_round_" + key, c.top, c.bottom, c.rim)
                                     : PlateSprite("ui_button_" + key, int(size.x), int(size.y),
                                                   std::min(size.y * 0.45f, 26.0f), c.top, c.bottom, c.rim);
    Picture(rt, sprite, Color::white(), true);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    // An empty handler is skipped because calling an empty std::function throws.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    auto* anim = rt->gameObject()->AddComponent<engine::Animation>();
    anim->AddClip(ButtonEffectClip());
    // Left on, the squash would play each time the button became active instead of on a press.
    anim->playAutomatically = false;
    anim->unscaledTime = true;
    if (!caption.empty())
        Label(rt->transform(), "Caption", size, {0, 1}, caption, fontSize, Color::white(), TextAnchor::MiddleCenter,
              {0.1f, 0.1f, 0.2f, 0.45f});
    AddButtonLooks(button, size, round);
    return button;
}

namespace {

// A ring around a w x h button (pixels), `gap` pixels outside its edge and `width` wide, with a
// darker rim outside it so it reads on light and dark backdrops alike.
engine::SpriteRef RingSprite(const std::string& name, Vector2 size, bool round, float gap, float width, Color ring,
                             Color rim) {
    // Room for the gap, the ring and 3 more pixels, of which the rim uses 1.5. The focus ring (gap
    // 2, width 5) gets pad 10, so a 200 x 60 button has a 220 x 80 picture and a unit of 40
    // pixels.
    const float pad = gap + width + 3;
    int w = int(size.x + 2 * pad), h = int(size.y + 2 * pad);
    float unit = h * 0.5f;  // pixels per painter unit
    Vector2 half{size.x * 0.5f / unit, size.y * 0.5f / unit};
    // Must match the corner radius in MakeButton, or the ring would not follow the plate's
    // corners.
    float corner = round ? 0 : std::min(size.y * 0.45f, 26.0f) / unit;
    float g = gap / unit, wd = width / unit, edge = 1.5f / unit;
    // Everything is captured by value, so the painter does not depend on this function's locals
    // still existing.
    return Painter::LaterSprite(name, w, h, [=](Painter& p) {
        auto outline = [=](Vector2 q) {
            return round ? Painter::Circle(q, {0, 0}, half.y) : Painter::Box(q, {0, 0}, half, corner);
        };
        // The band between gap and gap + width outside the button's own outline.
        auto band = [=](Vector2 q, float grow) { return std::fabs(outline(q) - (g + wd * 0.5f)) - (wd * 0.5f + grow); };
        // The rim goes first, 1.5 pixels wider on both sides, and the ring covers its middle. For
        // gap 2 and width 5 the ring lies 2 to 7 pixels outside the button and the rim shows from
        // 0.5 to 8.5.
        p.Fill([=](Vector2 q) { return band(q, edge); }, rim);
        p.Fill([=](Vector2 q) { return band(q, 0); }, ring);
    });
}

}  // namespace

// Each call creates two new child objects, so call it once per button.
void AddButtonLooks(engine::Button* button, Vector2 size, bool round) {
    if (!button) return;
    // The ring's radius comes from the height alone, so a round button is treated as a square of
    // its longer side: 60 x 80 becomes 80 x 80.
    if (round) size = {std::max(size.x, size.y), std::max(size.x, size.y)};
    // The key leaves out the button's name, so buttons of equal size and shape share ring
    // pictures; "r" keeps round ones apart from plates.
    std::string key = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + (round ? "r" : "");
    auto look = [&](const char* name, const std::string& sprite, float gap, float width, Color ring, Color rim) {
        // Same sum as in RingSprite; if the two differed, the picture would be scaled and the ring
        // would miss the button's edge.
        const float pad = gap + width + 3;
        RectTransform* rt = Rect(name, button->transform(), {0.5f, 0.5f}, size + Vector2(2 * pad, 2 * pad), {0, 0});
        Picture(rt, RingSprite(sprite + key, size, round, gap, width, ring, rim));
        rt->gameObject()->SetActive(false);
        return rt->gameObject();
    };
    button->hoverLook = look("HoverLook", "ui_hover_", 1, 3, {1, 1, 1, 0.75f}, {0.2f, 0.15f, 0.1f, 0.25f});
    button->focusLook = look("FocusLook", "ui_focus_", 2, 5, {1.0f, 0.84f, 0.15f, 1}, {0.35f, 0.18f, 0.02f, 0.9f});
}

Dialog MakeDialog(Transform* canvas, const std::string& name, Vector2 size, const std::string& title,
                  const ButtonColours& ribbon, float y) {
    Dialog d;
    RectTransform* root = Rect(name, canvas, {0.5f, 0.5f}, size, {0, y});
    d.root = root->gameObject();
    // Body is the root's own transform, so what callers add to it becomes a sibling of the frame,
    // panel and ribbon, after them.
    d.body = root->transform();
    std::string key = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    // Sixteen larger than the panel, so 8 pixels of frame show on each side. The frame alone takes
    // touches; the panel and ribbon let them through.
    RectTransform* frame = Rect("Frame", d.body, {0.5f, 0.5f}, size + Vector2(16, 16), {0, 0});
    Picture(frame,
            PlateSprite("ui_frame_" + key, int(size.x) + 16, int(size.y) + 16, 34, {0.55f, 0.33f, 0.2f},
                        {0.38f, 0.2f, 0.12f}, {0.75f, 0.52f, 0.35f}),
            Color::white(), true);
    RectTransform* panel = Rect("Panel", d.body, {0.5f, 0.5f}, size, {0, 0});
    Picture(panel, PlateSprite("ui_panel_" + key, int(size.x), int(size.y), 28, {1.0f, 0.97f, 0.9f},
                               {0.96f, 0.86f, 0.7f}, {1.0f, 1.0f, 0.96f}));
    // Anchored to the top edge with its centre 4 above it, so the 62-high ribbon stands 35 above
    // the panel and 27 below its edge.
    RectTransform* band = Rect("Ribbon", d.body, {0.5f, 1}, {size.x * 0.82f, 62}, {0, 4});
    // Named after the dialog, since its colours come from the caller; frame and panel have fixed
    // colours and are named by size alone.
    Picture(band, PlateSprite("ui_ribbon_" + name, int(size.x * 0.82f), 62, 22, ribbon.top, ribbon.bottom, ribbon.rim));
    d.title = Label(band->transform(), "Title", {size.x * 0.8f, 56}, {0, 2}, title, 30, Color::white(),
                    TextAnchor::MiddleCenter, {0.2f, 0.05f, 0.05f, 0.5f});
    d.root->SetActive(false);
    return d;
}

engine::AnimationClip FadeClip(const char* name, float from, float to, float length, bool hideAtEnd) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    // The alpha is set outright, replacing the image's own. The length must be above zero, as the
    // time is divided by it.
    c.apply = [from, to, length, hideAtEnd](GameObject& obj, float t) {
        if (auto* img = obj.GetComponent<Image>())
            img->color.a = from + (to - from) * std::clamp(t / length, 0.0f, 1.0f);
        // ClipPlayback clamps a clip played Once to its length, so the last pose meets this test
        // exactly.
        if (hideAtEnd && t >= length) obj.SetActive(false);
    };
    return c;
}

engine::AnimationClip GroupFadeClip(const char* name, GameObject* root, float from, float to, float length,
                                    bool hideAtEnd) {
    std::vector<engine::Graphic*> graphics;
    root->GetComponentsInChildren<engine::Graphic>(graphics, true);
    std::vector<std::pair<engine::Ref<engine::Graphic>, float>> parts;
    // Alphas are recorded when the clip is made, so make it once all graphics are in place and
    // before any fade has changed them. A part with alpha 0.5 is at 0.25 halfway through a fade
    // from 1 to 0.
    for (engine::Graphic* g : graphics) parts.emplace_back(engine::Ref<engine::Graphic>(g), g->color.a);
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    c.apply = [parts, from, to, length, hideAtEnd](GameObject& obj, float t) {
        float k = from + (to - from) * std::clamp(t / length, 0.0f, 1.0f);
        // The references turn null when their graphic is destroyed, so a part removed after the
        // clip was made is passed over.
        for (const auto& [g, alpha] : parts)
            if (g) g->color.a = alpha * k;
        if (hideAtEnd && t >= length) obj.SetActive(false);
    };
    return c;
}

GameObject* MakeFadeCover(const std::string& canvasName, const std::string& name, int sortingOrder) {
    // The cover lets every touch through.
    engine::Canvas* fadeCanvas = engine::Canvas::Create(canvasName, sortingOrder);
    RectTransform* fade = Rect(name, fadeCanvas->transform(), {0.5f, 0.5f}, kScreenSize, {0, 0});
    fade->Stretch();
    Picture(fade, nullptr, Color(0.02f, 0.03f, 0.1f, 1));
    auto* fadeAnim = fade->gameObject()->AddComponent<engine::Animation>();
    // Added first, so "FadeIn" is also what Play() without a name starts.
    fadeAnim->AddClip(FadeClip("FadeIn", 1, 0, 0.6f, true));
    fadeAnim->AddClip(FadeClip("FadeOut", 0, 1, 0.4f, false));
    fadeAnim->playAutomatically = false;
    fadeAnim->unscaledTime = true;
    // The cover starts inactive and neither clip activates it, so the user must do that before
    // playing one.
    fade->gameObject()->SetActive(false);
    return fade->gameObject();
}

}  // namespace WidgetKit
