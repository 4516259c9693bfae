// The game scene paints its pictures when they are first shown: the one backdrop of three it
// shows, no dialog before it opens, nothing under the fade cover in its first frame; and a dialog
// opened for the first time shows its pictures whole; the frame the window prepares before the
// first step is the cover alone.
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Render.h"
#include "scenes/OffscreenGameScene.h"

namespace {

using engine::TextureId;
using engine::Textures;

const Rgb kCream{250, 235, 205};

struct PaintedWhenShownTest : OffscreenGameScene {
    // What is painted is painted once a process (and the scene's templates keep their pictures
    // for the process): these look at a process that has painted nothing, as ctest runs them.
    void SetUp() override {
        if (Textures::Count() > 0) GTEST_SKIP() << "pictures were made before: run this test alone";
    }

    // The textures of every picture of an object and its children, shown or not (or only those shown:
    // a button's hover and focus rings wait to be painted until they first show).
    static std::set<TextureId> TexturesOf(engine::GameObject* root, bool shownOnly = false) {
        std::vector<engine::Image*> images;
        root->GetComponentsInChildren<engine::Image>(images, /*includeInactive=*/true);
        std::set<TextureId> ids;
        for (engine::Image* img : images)
            if (img->sprite && img->sprite->texture > 0 && (!shownOnly || img->gameObject()->activeInHierarchy()))
                ids.insert(img->sprite->texture);
        return ids;
    }
    static int PaintedOf(const std::set<TextureId>& ids) {
        int n = 0;
        for (TextureId id : ids) n += Textures::Painted(id) ? 1 : 0;
        return n;
    }
};

TEST_F(PaintedWhenShownTest, OnlyTheBackdropShownIsPaintedAndNoDialogBeforeItOpens) {
    OpenAndPlay();
    Shot("painted-when-shown-play");
    int backdrops = 0;
    for (const char* name : {"backdrop", "backdrop_1", "backdrop_2"}) {
        TextureId id = Textures::Find(name);
        ASSERT_NE(id, 0) << name << " is one the scene may show";
        backdrops += Textures::Painted(id) ? 1 : 0;
    }
    EXPECT_EQ(backdrops, 1) << "the one shown";
    auto* back = engine::GameObject::Find("Backdrop")->GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(Textures::Painted(back->sprite->texture));
    EXPECT_TRUE(Textures::Painted(Textures::Find("cat_head"))) << "what play shows is painted";

    struct Closed {
        const char* what;
        engine::GameObject* root;
    };
    for (const Closed& d :
         {Closed{"pause menu", sc->PauseMenu.get()}, Closed{"win menu", sc->WinMenu.get()},
          Closed{"lose menu", sc->LoseMenu.get()}, Closed{"rating offer", sc->RateMenu.get()},
          Closed{"out-of-shots offer", sc->OutOfBubble.get()}, Closed{"not-enough-coins notice", sc->NECoins.get()}}) {
        ASSERT_NE(d.root, nullptr) << d.what;
        // Its frame, panel, ribbon and buttons (a coin or a bubble it shares with play may be painted).
        std::set<TextureId> own;
        for (TextureId id : TexturesOf(d.root))
            if (Textures::Info(id)->name.starts_with("ui_")) own.insert(id);
        EXPECT_GE(own.size(), 4u) << d.what;
        EXPECT_EQ(PaintedOf(own), 0) << d.what << " is painted before it was ever opened";
    }

    // Opened, every picture of the pause menu is there, painted whole.
    sc->PauseGame();
    Steps(40);
    Shot("painted-when-shown-pause");
    const std::set<TextureId> pause = TexturesOf(sc->PauseMenu.get(), /*shownOnly=*/true);
    EXPECT_EQ(PaintedOf(pause), int(pause.size()));
    for (TextureId id : pause) {
        const engine::TextureData* t = Textures::Get(id);
        EXPECT_EQ(t->pixels.size(), size_t(t->width) * t->height) << t->name;
    }
    EXPECT_GT(Count(100, 300, 380, 500, kCream, 30), 5000) << "the panel";
}

TEST_F(PaintedWhenShownTest, TheFirstFrameUnderTheFadeCoverPaintsWhatItHidesFirstWhenTimeIsSpare) {
    e.engine->scenes().Register(GameScene::NAME, GameScene::Build);
    e.engine->scenes().LoadNow(GameScene::NAME);
    e.StepAndDraw();
    EXPECT_TRUE(e.At(240, 400) == (Rgb{5, 8, 26})) << "the cover";
    auto* back = engine::GameObject::Find("Backdrop")->GetComponent<engine::SpriteRenderer>();
    const TextureId backdrop = back->sprite->texture, cat = Textures::Find("cat_head");
    // Made before the backdrop, but not under the cover: no board is built yet.
    const TextureId dragon = Textures::Find("bubble-dragon-0");
    ASSERT_TRUE(backdrop && cat && dragon);
    ASSERT_LT(dragon, backdrop);
    for (TextureId id : {backdrop, cat, dragon}) EXPECT_FALSE(Textures::Painted(id)) << Textures::Info(id)->name;
    // A row at a time, as the window's spare time would: the hidden ones come first.
    while (!(Textures::Painted(backdrop) && Textures::Painted(cat))) ASSERT_TRUE(Textures::PaintAhead(1e-12));
    EXPECT_FALSE(Textures::Painted(dragon));
}

TEST_F(PaintedWhenShownTest, TheFrameMadeBeforeTheFirstStepIsTheCoverAlone) {
    // As the window makes it, to prepare what it will show first.
    e.engine->scenes().Register(GameScene::NAME, GameScene::Build);
    e.engine->scenes().LoadNow(GameScene::NAME);
    engine::RenderFrame upcoming;
    e.engine->BuildFrame(upcoming);
    ASSERT_EQ(upcoming.items.size(), 1u);
    const engine::DrawItem& cover = upcoming.items[0];
    EXPECT_EQ(cover.texture, 0);
    EXPECT_TRUE(cover.screenSpace);
    EXPECT_EQ(upcoming.vertices.at(cover.firstVertex).color, engine::Color(0.02f, 0.03f, 0.1f, 1));
    e.platform->Prepare(upcoming);
    EXPECT_FALSE(Textures::Painted(
        engine::GameObject::Find("Backdrop")->GetComponent<engine::SpriteRenderer>()->sprite->texture));
}

}  // namespace
