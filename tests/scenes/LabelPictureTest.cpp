// Labels as the player sees them, drawn offscreen: a label's shadow shows the string the label
// shows now, and every number of the game scene keeps to one line inside its box at the largest
// value the game can store.
#include <algorithm>
#include <climits>
#include <functional>

#include "ControllerAccess.h"
#include "content/WidgetKit.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "game/scenes/ShopController.h"
#include "scenes/OffscreenGameScene.h"

namespace {

using engine::Color;
using engine::Vector2;

// The picture of the whole screen, as a list of pixels.
std::vector<uint32_t> Picture(OffscreenEngine& e) {
    e.StepAndDraw();
    return e.pixels;
}

// A light backdrop (a dark shadow shows on it) with one label on it, in the middle of the screen.
engine::Text* LabelOnBackdrop(const std::string& text) {
    engine::Canvas* canvas = engine::Canvas::Create("LabelCanvas");
    engine::RectTransform* back = WidgetKit::Rect("Backdrop", canvas->transform(), {0.5f, 0.5f}, {480, 800}, {0, 0});
    WidgetKit::Picture(back, nullptr, Color(0.85f, 0.8f, 0.7f));
    return WidgetKit::Label(back->transform(), "Label", {420, 60}, {0, 0}, text, 30, Color::white(),
                            engine::TextAnchor::MiddleCenter, {0.2f, 0.05f, 0.05f, 0.9f});
}

}  // namespace

TEST(LabelPictureTest, TheShadowShowsTheStringTheLabelShowsNow) {
    struct Case {
        const char* first;
        const char* then;
    };
    // The play dialog's title, the video's countdown and status line, the purse.
    const Case cases[] = {{"Level: 1", "Level: 2"},
                          {"5", "4"},
                          {"5", ""},
                          {"Watch to the end for your reward", "Reward earned!"},
                          {"0", "1800"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.then);
        std::vector<uint32_t> changed, fresh;
        {
            OffscreenEngine e;
            engine::Text* label = LabelOnBackdrop(c.first);
            Picture(e);
            label->text = c.then;
            changed = Picture(e);
        }
        {
            OffscreenEngine e;
            LabelOnBackdrop(c.then);
            fresh = Picture(e);
        }
        ASSERT_EQ(changed.size(), fresh.size());
        size_t differ = 0;
        for (size_t i = 0; i < changed.size(); ++i) differ += changed[i] != fresh[i];
        EXPECT_EQ(differ, 0u) << "pixels where the changed label differs from a label made with its new string";
    }
}

namespace {

// A number on the screen: how to hide it, its box in pixels from the top left, its font size.
struct Shown {
    std::string what;
    engine::Renderer* renderer;
    int x0, y0, x1, y1;
    float fontPixels;
};

Shown OnCanvas(const std::string& what, engine::Text* t) {
    engine::Rect r = t->GetComponent<engine::RectTransform>()->worldRect();
    return {what, t, int(r.xMin()), 800 - int(r.yMax()), int(r.xMax()), 800 - int(r.yMin()), float(t->fontSize)};
}

Shown InTheWorld(const std::string& what, engine::TextMesh* t) {
    engine::Camera* cam = engine::Camera::main();
    const float perUnit = 400.0f / cam->orthographicSize;
    engine::Vector3 c = cam->WorldToScreenPoint(t->transform()->position());
    const float hw = t->box.x * 0.5f * perUnit, hh = t->box.y * 0.5f * perUnit;
    return {what,
            t,
            int(c.x - hw),
            int(800 - c.y - hh),
            int(c.x + hw),
            int(800 - c.y + hh),
            t->characterSize * float(t->fontSize) * perUnit};
}

class NumbersFitTest : public OffscreenGameScene {
protected:
    // What a number's text adds to the picture lies inside its box, with room for its shadow, and
    // is one line high.
    void ExpectFits(const Shown& n) {
        SCOPED_TRACE(n.what);
        ASSERT_GT(n.x1 - n.x0, 0) << "the number has a box";
        engine::RenderFrame with, without;
        e.engine->BuildFrame(with);
        n.renderer->enabled = false;
        e.engine->BuildFrame(without);
        n.renderer->enabled = true;
        std::vector<uint32_t> a, b;
        int w = 0, h = 0;
        e.platform->Present(with);
        e.platform->renderer().ReadPixels(a, w, h);
        e.platform->Present(without);
        e.platform->renderer().ReadPixels(b, w, h);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a[size_t(y) * w + x] != b[size_t(y) * w + x])
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << "the number shows";
        const int shadow = 4;  // the drop shadow hangs a few pixels below
        EXPECT_GE(x0, n.x0 - 1) << "left of its box";
        EXPECT_LE(x1, n.x1 + 1) << "right of its box";
        EXPECT_GE(y0, n.y0 - 1) << "above its box";
        EXPECT_LE(y1, n.y1 + shadow) << "below its box";
        EXPECT_LE(y1 - y0, n.fontPixels * 1.6f) << "more than one line";
    }
};

}  // namespace

TEST_F(NumbersFitTest, TheHudAndTheWinMenuAtTheLargestValues) {
    OpenAndPlay();
    ShopController* shop = Registered<ShopController>::Get();
    ASSERT_NE(shop, nullptr);
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, INT_MAX);
    shop->UpdateShop(true);
    ControllerAccess::Play(*gc).gameManager->CurrentScore = INT_MAX;
    ASSERT_TRUE(gc->loadedBubble() && gc->waitingBubble());
    ControllerAccess::Play(*gc).gameManager->RemainBubbleShoot = INT_MAX - 2;
    GlobalData::SetCurrentLevel(INT_MAX);
    gc->UpdateLevelLabels();
    Steps(2);
    ASSERT_EQ(gc->sceneParts().txtRemain->text, "2147483647");
    Shot("numbers-hud");
    ExpectFits(OnCanvas("purse", shop->HUD_CoinCounter.get()));
    ExpectFits(OnCanvas("score", gc->sceneParts().txtScore.get()));
    ExpectFits(InTheWorld("shots", gc->sceneParts().txtRemain.get()));
    for (auto& label : gc->sceneParts().txtLevelLabels)
        if (label->gameObject()->activeInHierarchy()) ExpectFits(OnCanvas("level badge", label.get()));
    GlobalData::SetCurrentLevel(kLevel);  // the level's record keeps the best score

    // The win throws the shots left as bonus bubbles, each adding its points: the scores are as
    // long as the largest, and the purse is full.
    ControllerAccess::Play(*gc).gameManager->RemainBubbleShoot = 0;
    ControllerAccess::Play(*gc).gameManager->CurrentScore = INT_MAX - 10000;
    ControllerAccess::Play(*gc).gameManager->isComplete = true;
    ControllerAccess::Play(*gc).gameManager->StarTargets = {10, 20, 30};
    ControllerAccess::Play(*gc).gameManager->CurrentHighScore = INT_MAX;
    gc->AnnounceVictory();
    for (int i = 0; i < 900 && !sc->WinMenu->activeSelf(); ++i) e.engine->Step();
    Steps(120);
    ASSERT_EQ(gc->sceneParts().txtWinCoin->text, "Coin: 2147483647");
    ASSERT_EQ(gc->sceneParts().txtWinHighScore->text, "Highscore: 2147483647");
    ASSERT_EQ(gc->sceneParts().txtWinScore->text.size(), std::string("Score: 2147483647").size());
    Shot("numbers-win");
    ExpectFits(OnCanvas("win score", gc->sceneParts().txtWinScore.get()));
    ExpectFits(OnCanvas("win best score", gc->sceneParts().txtWinHighScore.get()));
    ExpectFits(OnCanvas("win coins", gc->sceneParts().txtWinCoin.get()));
    for (auto& label : gc->sceneParts().txtLevelLabels)
        if (label->gameObject()->activeInHierarchy()) ExpectFits(OnCanvas("win menu's level", label.get()));
}

TEST_F(NumbersFitTest, TheLoseMenuAtTheLargestScore) {
    OpenAndPlay();
    ControllerAccess::Play(*gc).gameManager->CurrentScore = INT_MAX;
    gc->AnnounceDefeated();
    Steps(300);
    ASSERT_EQ(gc->sceneParts().txtLoseScore->text, "Score: 2147483647");
    Shot("numbers-lose");
    ExpectFits(OnCanvas("lose score", gc->sceneParts().txtLoseScore.get()));
}
