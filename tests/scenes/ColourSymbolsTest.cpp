// Colour symbols on the board, drawn: with the setting on, a bubble of each of the six colours
// carries its shape, and the shapes stay apart in the views of the three common colour-vision
// deficiencies (the screenshot turned through Machado et al.'s full-severity matrices); with the
// setting off the bubbles show their colour alone. The pictures are written beside the tests.
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>

#include "OffscreenGameScene.h"
#include "content/BubbleArt.h"
#include "engine/Camera.h"
#include "engine/Storage.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/core/PlayerSettings.h"
#include "game/gameplay/GameplayController.h"

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;
struct View {
    const char* name;
    Matrix m;
};
// On linear RGB. The identity is the view of normal colour vision.
const View kViews[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};

float ToLinear(int c) {
    float s = c / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}
int ToSrgb(float l) {
    l = std::clamp(l, 0.0f, 1.0f);
    float s = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1 / 2.4f) - 0.055f;
    return int(std::lround(s * 255));
}
Rgb Simulate(const View& v, Rgb c) {
    float in[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}, out[3];
    for (int i = 0; i < 3; ++i) out[i] = v.m[i][0] * in[0] + v.m[i][1] * in[1] + v.m[i][2] * in[2];
    return {ToSrgb(out[0]), ToSrgb(out[1]), ToSrgb(out[2])};
}
float Distance(Rgb a, Rgb b) {
    return std::sqrt(float((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

// The symbol's footprint on one bubble, sampled on a grid over the middle of the bubble.
constexpr int kGrid = 20;
using Mask = std::array<bool, kGrid * kGrid>;

class ColourSymbolsTest : public OffscreenGameScene, public ::testing::WithParamInterface<bool> {
protected:
    ColourSymbolsTest() { engine::Settings::ResetForTests(); }
    ~ColourSymbolsTest() override { engine::Settings::ResetForTests(); }
    struct Spot {
        int code;
        float x, y, r;  // pixel centre (from the top left) and radius
    };
    // One board bubble of each colour code, recoloured so that all six show.
    std::vector<Spot> SixColours() {
        std::vector<Spot> spots;
        std::vector<Bubble*> picked;
        e.Draw();  // for the picture's size
        for (const engine::Ref<Bubble>& b : *gc->bubbleBoard()->getBubbleList()) {
            if (!b || !BubbleKind::IsColour(b->ID) || b->special != 0) continue;
            // On the screen, clear of the top where the score and the star bar sit.
            engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(b->transform()->position());
            if (at.x < 40 || at.x > float(e.width) - 40 || at.y < 260 || at.y > float(e.height) - 120) continue;
            // Neighbours may touch: the sampled middle of a bubble never reaches the next one's symbol.
            picked.push_back(b.get());
            if (picked.size() == 6) break;
        }
        EXPECT_EQ(picked.size(), 6u);
        engine::Camera* cam = engine::Camera::main();
        for (size_t i = 0; i < picked.size(); ++i) {
            picked[i]->SetBubbleColor(int(i) + 1, 0, 0);
            engine::Vector3 w = picked[i]->transform()->position();
            engine::Vector3 c = cam->WorldToScreenPoint(w);
            engine::Vector3 edge = cam->WorldToScreenPoint(
                w + engine::Vector3(BubbleArt::BUBBLE_UNITS / 2 * picked[i]->transform()->lossyScale().x, 0, 0));
            spots.push_back({int(i) + 1, c.x, float(e.height) - c.y, edge.x - c.x});
        }
        return spots;
    }
    Rgb Seen(const View& v, float x, float y) { return Simulate(v, e.At(int(x), int(y))); }
    // The bubble's own colour in a view: the median of a ring between the symbol and the rim.
    Rgb Body(const View& v, const Spot& s) {
        std::vector<int> r, g, b;
        for (int i = 0; i < 24; ++i) {
            float a = i * 15.0f * engine::kDeg2Rad;
            Rgb c = Seen(v, s.x + std::cos(a) * s.r * 0.68f, s.y + std::sin(a) * s.r * 0.68f);
            r.push_back(c.r), g.push_back(c.g), b.push_back(c.b);
        }
        for (auto* ch : {&r, &g, &b}) std::nth_element(ch->begin(), ch->begin() + 12, ch->end());
        return {r[12], g[12], b[12]};
    }
    // The symbols are white, which every view keeps white: a point belongs to the shape when it
    // is near white, and the shape can be seen when the bubble around it is not.
    static bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
    Mask Footprint(const View& v, const Spot& s) {
        Mask m{};
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                float u = (i + 0.5f) / kGrid * 2 - 1, w = (j + 0.5f) / kGrid * 2 - 1;
                m[size_t(j * kGrid + i)] = White(Seen(v, s.x + u * s.r * 0.55f, s.y + w * s.r * 0.55f));
            }
        return m;
    }
    void WriteView(const View& v, const std::string& name) {
        std::vector<uint32_t> px(e.pixels.size());
        for (size_t i = 0; i < px.size(); ++i) {
            Rgb c = Simulate(v, ToRgb(e.pixels[i]));
            px[i] = 0xff000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        }
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(px.data(), e.width, e.height, 32, e.width * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        IMG_SavePNG(s, (dir_ / (name + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }
};

TEST_P(ColourSymbolsTest, EachColourCarriesAShapeThatStaysApartInEverySimulatedView) {
    const bool symbols = GetParam();
    engine::Settings::SetString(PlayerSettings::COLOUR_SYMBOLS_KEY, symbols ? "on" : "off");
    OpenAndPlay();
    std::vector<Spot> spots = SixColours();
    ASSERT_EQ(spots.size(), 6u);
    Steps(2);
    Shot(symbols ? "colour-symbols-on" : "colour-symbols-off");

    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        if (symbols) WriteView(v, std::string("colour-symbols-") + v.name);
        std::vector<Mask> masks;
        for (const Spot& s : spots) {
            masks.push_back(Footprint(v, s));
            // The white shape stands out from the bubble.
            if (symbols) {
                EXPECT_GT(Distance(Body(v, s), {255, 255, 255}), 90) << "colour " << s.code;
            }
            int marked = int(std::count(masks.back().begin(), masks.back().end(), true));
            // A shape covers a good part of the middle; the bare bubble's gloss never does.
            if (symbols) {
                EXPECT_GT(marked, kGrid * kGrid / 8) << "colour " << s.code;
            } else {
                EXPECT_LT(marked, kGrid * kGrid / 20) << "colour " << s.code;
            }
        }
        if (!symbols) continue;
        // Two colours that this view may show alike still differ by their shapes.
        for (size_t a = 0; a < masks.size(); ++a)
            for (size_t b = a + 1; b < masks.size(); ++b) {
                int both = 0, either = 0;
                for (size_t k = 0; k < masks[a].size(); ++k) {
                    both += masks[a][k] && masks[b][k];
                    either += masks[a][k] || masks[b][k];
                }
                EXPECT_LT(float(both) / float(std::max(either, 1)), 0.75f)
                    << "colours " << spots[a].code << " and " << spots[b].code;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(SymbolsOnAndOff, ColourSymbolsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

}  // namespace
