// The level map's two ends, drawn offscreen: with every level open the squirrel's pin at level 120
// stands wholly on screen, and a drag that pulls the view past either end shows more land (ground
// below the first level, sky above the last), never the empty background. And the map's art,
// painted ahead on worker threads, is the same as when it is painted again.
#include <gtest/gtest.h>

#include <vector>

#include "board/BoardTestSupport.h"
#include "content/MapArt.h"
#include "content/Scenes.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "game/core/GameGlobals.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SceneNames.h"
#include "sdl/SdlTestSupport.h"

namespace {

// The colour the map scene's camera clears to, which shows wherever no art is.
const Rgb kBackground{77, 140, 77};

class MapEndsTest : public ::testing::Test {
protected:
    MapEndsTest() {
        engine::Random::InitState(3);
        ResetGameGlobals();
        AdSettings::runOverride = AdSettings::Mode::Off;
        RegisterScenes(e.engine->scenes());
    }
    ~MapEndsTest() override { ResetGameGlobals(); }

    LevelSelectController* OpenMap(int openLevels) {
        for (int level = 2; level <= 120; ++level)
            ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), level <= openLevels);
        ProgressStore::Commit();
        BranchPairSetup::ResetAllValue();
        e.engine->scenes().LoadNow(SceneNames::LEVEL_SELECT);
        for (int i = 0; i < 300; ++i) {
            e.engine->Step();
            LevelSelectController* map = Registered<LevelSelectController>::Get();
            if (map && LevelSelectController::FinishedSetup && !map->FadeInScene->activeInHierarchy()) break;
        }
        e.StepAndDraw();
        return Registered<LevelSelectController>::Get();
    }
    // Presses at a point of the picture (x, y from the top left) and drags by dy over 30 frames,
    // holding on at the end.
    void DragAndHold(float x, float y, float dy) {
        e.engine->Inject({engine::InputEvents::Kind::MouseDown, 0, {x, 800 - y}});
        e.StepAndDraw();
        for (int i = 1; i <= 30; ++i) {
            e.engine->Inject({engine::InputEvents::Kind::MouseMove, 0, {x, 800 - (y + dy * i / 30)}});
            e.StepAndDraw();
        }
    }
    // The share of the rows y0..y1 (from the top) that shows the bare background.
    double BackgroundShare(int y0, int y1) const {
        int bare = 0, all = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = 0; x < e.width; x += 2, ++all) bare += e.At(x, y).Near(kBackground, 8);
        return all ? double(bare) / all : 0;
    }

    boardtest::ScratchData data;
    OffscreenEngine e;
};

}  // namespace

TEST_F(MapEndsTest, ThePinAtTheLastLevelStandsWhollyOnScreen) {
    LevelSelectController* map = OpenMap(120);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->IconLevel(), 120);
    engine::Rect pin = map->SquirrelIcon->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_LE(pin.yMax(), 800) << "the pin's head";
    EXPECT_GE(pin.yMin(), 0);
}

TEST_F(MapEndsTest, PullingPastEitherEndShowsLandNotTheBackground) {
    struct End {
        const char* name;
        int openLevels;
        float dragFrom, dragBy;  // picture rows, from the top
        int rows0, rows1;        // the rows the pull uncovers
    };
    for (End end :
         {End{"above the last level", 120, 100, 600, 0, 250}, End{"below the first level", 1, 700, -600, 550, 800}}) {
        SCOPED_TRACE(end.name);
        LevelSelectController* map = OpenMap(end.openLevels);
        ASSERT_NE(map, nullptr);
        float before = map->rt->anchoredPosition().y;
        ASSERT_EQ(before, end.openLevels == 120 ? LevelSelectController::SCROLL_MIN : LevelSelectController::SCROLL_MAX)
            << "the view starts at that end";
        DragAndHold(240, end.dragFrom, end.dragBy);
        float pulled = map->rt->anchoredPosition().y - before;
        ASSERT_GT(std::abs(pulled), 200) << "the view stretched past the end";
        EXPECT_LT(BackgroundShare(end.rows0, end.rows1), 0.02);
        e.engine->Inject({engine::InputEvents::Kind::MouseUp, 0, {240, 800 - (end.dragFrom + end.dragBy)}});
        for (int i = 0; i < 60; ++i) e.engine->Step();
    }
}

// The title starts the painting; the map takes the pictures. Asked again after the textures were
// cleared (as between tests), each is painted afresh, pixel for pixel the same.
TEST(MapArtTest, PicturesPaintedAheadEqualThosePaintedAgain) {
    auto pictures = [] {
        std::vector<std::vector<uint32_t>> out;
        std::vector<engine::SpriteRef> sprites{MapArt::BelowFirstLevel(), MapArt::AboveLastLevel()};
        for (int r = 0; r < MapArt::REGIONS; ++r) sprites.push_back(MapArt::Region(r));
        for (const engine::SpriteRef& s : sprites) {
            const engine::TextureData* t = s ? engine::Textures::Get(s->texture) : nullptr;
            EXPECT_NE(t, nullptr);
            out.push_back(t ? t->pixels : std::vector<uint32_t>{});
        }
        return out;
    };
    engine::Textures::Clear();
    MapArt::PaintAhead();
    std::vector<std::vector<uint32_t>> ahead = pictures();
    engine::Textures::Clear();
    EXPECT_TRUE(ahead == pictures());
    engine::Textures::Clear();
}
