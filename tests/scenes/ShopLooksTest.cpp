// What the shop shows before anyone reads it: a button whose picture is not the padlock of a
// locked level, and items that each say what they give once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "content/MapArt.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/core/Registered.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/ShopController.h"
#include "gameplay/VictoryTestSupport.h"

namespace {

class ShopLooksTest : public endgame::EndGameTest {
protected:
    void SetUp() override {
        AdSettings::runOverride = AdSettings::Mode::Off;
        OpenLevel("TwoShots.xml");
        PlayReady();
        shop = Registered<ShopController>::Get();
        ASSERT_NE(shop, nullptr);
    }
    ShopController* shop = nullptr;
};

// Which pixels of a picture are drawn (more than half opaque), on a 32 x 32 grid.
std::vector<bool> Shape(const engine::SpriteRef& sprite) {
    std::vector<bool> in(32 * 32, false);
    const engine::TextureData* t = sprite ? engine::Textures::Get(sprite->texture) : nullptr;
    if (!t) return in;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int px = sprite->x + x * sprite->width / 32, py = sprite->y + y * sprite->height / 32;
            in[size_t(y) * 32 + x] = (t->pixels[size_t(py) * t->width + px] >> 24) > 128;
        }
    return in;
}

// How much two shapes are one: their common pixels over the pixels of either, 0 to 1.
float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) both += a[i] && b[i], either += a[i] || b[i];
    return either ? float(both) / float(either) : 0;
}

// The words of every text under an object, in a list.
void Words(engine::Transform* t, std::vector<std::string>& out) {
    if (auto* text = t->gameObject()->GetComponent<engine::Text>()) {
        std::istringstream in(text->text);
        for (std::string w; in >> w;) out.push_back(w);
    }
    for (engine::Transform* child : t->children()) Words(child, out);
}

}  // namespace

TEST_F(ShopLooksTest, TheShopButtonsPictureIsNotThePadlock) {
    engine::Transform* icon = shop->ShopButton->transform()->Find("Icon");
    ASSERT_NE(icon, nullptr);
    auto* image = icon->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite);
    // The padlock against itself overlaps wholly; a shopping bag with a loop handle, taken for it
    // by players, has three quarters of its outline in common with it.
    const std::vector<bool> lock = Shape(MapArt::Padlock());
    EXPECT_FLOAT_EQ(Overlap(lock, lock), 1.0f);
    EXPECT_LT(Overlap(Shape(image->sprite), lock), 0.5f);
}

TEST_F(ShopLooksTest, EachItemSaysWhatItGivesOnce) {
    // The shop's items, and the power-up choice over the launcher, whose captions sit under them.
    engine::GameObject* canvas = engine::GameObject::Find("PowerUpCanvas");
    auto* power = canvas ? canvas->GetComponent<PowerUpController>() : nullptr;
    ASSERT_NE(power, nullptr);
    engine::Transform* panel = power->BtnMoreTurn->transform()->parent();
    const std::vector<std::pair<std::string, std::vector<engine::Transform*>>> items = {
        {"rainbow", {shop->BTN_Wild->transform()}},
        {"bomb", {shop->BTN_Bomb->transform()}},
        {"long aim", {shop->BTN_ExtendArrowm->transform()}},
        {"more shots", {shop->BTN_MoreTurn->transform()}},
        {"choice of more shots", {power->BtnMoreTurn->transform(), panel->Find("BtnMoreTurnCaption")}}};
    for (const auto& [what, parts] : items) {
        SCOPED_TRACE(what);
        std::vector<std::string> words;
        for (engine::Transform* t : parts) {
            ASSERT_NE(t, nullptr);
            Words(t, words);
        }
        EXPECT_FALSE(words.empty());
        std::set<std::string> once(words.begin(), words.end());
        EXPECT_EQ(once.size(), words.size()) << "a word shown twice on one item";
    }
}

TEST_F(ShopLooksTest, NoItemsPictureRunsIntoItsCaption) {
    // The caption starts at its box's left edge; the picture (a pile of bubbles is three pictures)
    // must end before it.
    auto right = [](engine::Transform* t) {
        float x = -1e9f;
        std::vector<engine::Transform*> todo{t};
        while (!todo.empty()) {
            engine::Transform* n = todo.back();
            todo.pop_back();
            if (auto* r = n->gameObject()->GetComponent<engine::RectTransform>())
                x = std::max(x, r->worldRect().xMax());
            for (engine::Transform* child : n->children()) todo.push_back(child);
        }
        return x;
    };
    for (engine::Button* item :
         {shop->BTN_Wild.get(), shop->BTN_Bomb.get(), shop->BTN_ExtendArrowm.get(), shop->BTN_MoreTurn.get()}) {
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->gameObject()->name());
        engine::Transform* icon = item->transform()->Find("Icon");
        engine::Transform* caption = item->transform()->Find("Caption");
        ASSERT_TRUE(icon && caption);
        EXPECT_LE(right(icon), caption->gameObject()->GetComponent<engine::RectTransform>()->worldRect().xMin());
    }
}
