// The game scene's head-up display: score text, star bar (a filled image over a plate), three star
// markers whose first child is the lit star, and the "-1" pop-up of a shot taken from the budget.
#include "content/GameSceneHud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Painter.h"
#include "content/WidgetKit.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/core/GlobalData.h"
#include "game/gameplay/GameplayController.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Sprite;
using engine::Text;
using engine::Vector2;
using WidgetKit::Rect;

namespace {

// The pop-up rises and fades, then removes itself.
class FloatingText : public engine::Behaviour {
public:
    static constexpr float LIFETIME = 0.9f;
    static constexpr float RISE = 46.0f;  // canvas units over its life

    // Each frame adds its share of the climb, RISE * dt / LIFETIME, so the total comes to about 46
    // units whatever the frame rate: a 0.09 s frame moves the text 4.6 units.
    void Update() override {
        float dt = engine::Time::deltaTime();
        age_ += dt;
        engine::Transform* t = transform();
        engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y + RISE * dt / LIFETIME, p.z});
        // Alpha falls in a straight line from 1 to 0. The clamp matters on the last frame, where
        // the age may already have passed LIFETIME and the difference would be negative.
        if (auto* text = GetComponent<Text>()) text->color.a = std::max(0.0f, 1.0f - age_ / LIFETIME);
        if (age_ >= LIFETIME) GameObject::Destroy(gameObject());
    }

private:
    float age_ = 0;
};

// A five-pointed star, anti-aliased by supersampling.
engine::TextureId Star(const std::string& name, Color fill, Color rim) {
    // The texture is shared by name, so the colours count only on the first call for a name. A
    // star in other colours needs a name of its own.
    if (engine::TextureId id = engine::Textures::Find(name)) return id;
    constexpr int size = 48;
    using engine::kPi;
    Vector2 pts[10];
    // Ten corners, 36 degrees apart, alternate between the outer radius (even i) and the inner one
    // (odd i). Corner 0 is a tip at the smallest y, 0.52 * 48 - 0.48 * 48 = 1.92. The centre lies
    // a little past the middle in y because the two opposite tips reach less far from it.
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + i * kPi / 5;
        float r = (i % 2 == 0 ? 0.48f : 0.21f) * size;
        pts[i] = {size * 0.5f + r * std::cos(ang), size * 0.52f + r * std::sin(ang)};
    }
    // Even-odd test: each edge crossed by a ray from the point flips the answer, so an odd number
    // of crossings means inside. The first condition also drops edges with equal y at both ends,
    // which keeps the division from having a zero divisor.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
    std::vector<uint32_t> px(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0, core = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Sixteen samples per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 on both
                    // axes.
                    float fx = x + (sx + 0.5f) / 4, fy = y + (sy + 0.5f) / 4;
                    if (inside(fx, fy)) ++hits;
                    // The rim: samples near the edge (a slightly smaller star misses them).
                    float cx = size * 0.5f + (fx - size * 0.5f) * 1.12f,
                          cy = size * 0.52f + (fy - size * 0.52f) * 1.12f;
                    if (inside(cx, cy)) ++core;
                }
            // Coverage by the whole star gives the alpha, coverage by the smaller one the mix of
            // rim and fill. A pixel with 16 hits and 8 core is opaque and half rim, half fill; one
            // with 8 hits and no core is pure rim at half alpha.
            float a = hits / 16.0f, t = core / 16.0f;
            Color c = Color::Lerp(rim, fill, t);
            // Rows are stored in reverse, so the tip computed at small y ends up in the highest
            // rows.
            px[size_t(size - 1 - y) * size + x] = Painter::Argb({c.r, c.g, c.b, a});
        }
    return engine::Textures::Create(name, size, size, std::move(px));
}

// The template carries its own FloatingText, so whoever spawns a pop-up need not move or remove
// it.
engine::PrefabRef PopUpTemplate() {
    return engine::MakePrefab("SubBubbleText", [](GameObject& obj) {
        RectTransform* rt = obj.AddComponent<RectTransform>();
        rt->SetSizeDelta({80, 36});
        rt->SetAnchoredPosition({0, 0});
        WidgetKit::BoldText(&obj.transform(), 30, {1.0f, 0.35f, 0.3f, 1}, engine::TextAnchor::MiddleCenter)->text =
            "-1";
        obj.AddComponent<FloatingText>();
    });
}

// Where the markers sit along the bar: at their share of the three-star score.
float MarkerX(int i) {
    // Reads the current level, so that must be set before Build runs. With targets of 1000, 2000
    // and 4000 the markers land at 35, 70 and 140. Without a record, or with a third target of
    // zero, they are spread evenly at about 47, 93 and 140, which also avoids dividing by zero.
    const MapData* record = GlobalData::FindMapData(GlobalData::GetCurrentLevel());
    if (record && record->Targets[2] > 0) return float(record->Targets[i]) / float(record->Targets[2]) * 140.0f;
    return 140.0f * float(i + 1) / 3.0f;
}

}  // namespace

void GameSceneHud::Build(GameplaySceneParts& gameplay) {
    engine::Canvas* canvas = engine::Canvas::Create("HudCanvas", 5);
    engine::Transform* root = canvas->transform();

    // Score, top left, up to the level badge.
    RectTransform* scoreRect = Rect("Score", root, {0, 1}, {192, 36}, {14, -12}, {0, 1});
    gameplay.txtScore = WidgetKit::BoldText(scoreRect->transform(), 26, Color::white(), engine::TextAnchor::MiddleLeft);
    gameplay.txtScore->text = "Score: 0";
    gameplay.txtScore->shrinkToFit = true;

    // Star bar, top right: a dark plate, the fill and the three markers over it.
    RectTransform* barRect =
        Rect("StarBarFrame", root, {1, 1}, {STAR_BAR_WIDTH + 12, STAR_BAR_HEIGHT + 12}, {-14, -20}, {1, 1});
    auto* frame = barRect->gameObject()->AddComponent<Image>();
    // The plate is painted at the frame's own size, 154 + 12 by 18 + 12. These literals, and the
    // 154 by 18 of the fill below, have to follow the STAR_BAR constants if those change.
    frame->sprite = Sprite::FromTexture(Art::Plate("hud_bar_frame", 166, 30, 14, {0.10f, 0.14f, 0.30f, 0.9f},
                                                   {0.05f, 0.07f, 0.18f}, {0.55f, 0.65f, 0.95f}));
    // The inset of 6 is half of the 12 added to the frame, leaving an equal border all round.
    RectTransform* fillRect =
        Rect("StarBar", barRect->transform(), {0, 0.5f}, {STAR_BAR_WIDTH, STAR_BAR_HEIGHT}, {6, 0}, {0, 0.5f});
    auto* fill = fillRect->gameObject()->AddComponent<Image>();
    fill->sprite = Sprite::FromTexture(
        Art::Plate("hud_bar_fill", 154, 18, 9, {1.0f, 0.85f, 0.25f}, {0.95f, 0.55f, 0.10f}, {1.0f, 0.95f, 0.7f}));
    // A filled image hides part of its picture and leaves its rectangle at full width, so the
    // markers parented to it stay put as the score grows. The third one is reached at a fill of
    // 140 / 154, about 0.91.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->SetFillAmount(0);
    gameplay.Starbar = fill;

    auto dim = Sprite::FromTexture(Star("hud_star_dim", {0.35f, 0.38f, 0.5f}, {0.2f, 0.22f, 0.32f}));
    auto lit = Sprite::FromTexture(Star("hud_star_lit", {1.0f, 0.88f, 0.2f}, {0.85f, 0.45f, 0.05f}));
    // Emptied first so that the list holds just these three, with index i matching Targets[i].
    gameplay.StarTargetFlags.clear();
    for (int i = 0; i < 3; ++i) {
        RectTransform* marker =
            Rect("StarTarget" + std::to_string(i), fillRect->transform(), {0, 0.5f}, {28, 28}, {MarkerX(i), 0});
        marker->gameObject()->AddComponent<Image>()->sprite = dim;
        RectTransform* on = RectTransform::Create("Lit", marker->transform());
        // Stretched over its marker, the lit star covers the dim one completely once it is made
        // active.
        on->Stretch();
        on->gameObject()->AddComponent<Image>()->sprite = lit;
        on->gameObject()->SetActive(false);
        gameplay.StarTargetFlags.push_back(marker->gameObject());
    }

    // The pop-up rises from beside the shots-left number.
    RectTransform* subRoot = Rect("SubTextRoot", root, {0, 0}, {0, 0}, {84, 86});
    gameplay.subTextRoot = subRoot->transform();
    gameplay.subBubbleTextTemplate = PopUpTemplate();
}
