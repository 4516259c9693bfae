// The way into the level map, drawn offscreen frame by frame: from the title's Play and from the
// win menu's Next, no frame between the press and the fully shown map is a blank (mostly black)
// screen; nothing on the map answers a press before it is shown; and the squirrel's walk to a new
// level starts only once the map is fully shown, with a hop and a sound. The way on into a level
// (the map dialog's Play, Retry) has no blank frame either.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/BoardTestSupport.h"
#include "content/Scenes.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "game/core/GameGlobals.h"
#include "game/core/MapRequests.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SceneNames.h"
#include "game/scenes/SelectLevel.h"
#include "sdl/SdlTestSupport.h"

namespace {

LevelSelectController* Map() {
    return Registered<LevelSelectController>::Get();
}

// Built, and no longer behind its cover.
bool MapShown() {
    LevelSelectController* map = Map();
    return map && LevelSelectController::FinishedSetup && map->FadeInScene && !map->FadeInScene->activeInHierarchy();
}

class MapEntranceTest : public ::testing::Test {
public:  // the ways into the map below drive it from outside
    MapEntranceTest() {
        engine::Random::InitState(3);
        ResetGameGlobals();
        AdSettings::runOverride = AdSettings::Mode::Off;
        RegisterScenes(e.engine->scenes());
    }
    ~MapEntranceTest() override { ResetGameGlobals(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.engine->Step();
    }
    std::string Scene() { return e.engine->scenes().activeSceneName(); }
    static engine::Vector2 ScreenPoint(engine::GameObject* obj) {
        return engine::Canvas::CanvasToScreen(obj->GetComponent<engine::RectTransform>()->worldRect().center());
    }
    void Press(engine::Vector2 at) { e.engine->Inject({engine::InputEvents::Kind::MouseDown, 0, at}); }
    void Release(engine::Vector2 at) { e.engine->Inject({engine::InputEvents::Kind::MouseUp, 0, at}); }

    // The share of the picture's pixels that are (nearly) black.
    double BlackShare() const {
        int dark = 0, all = 0;
        for (int y = 0; y < e.height; y += 4)
            for (int x = 0; x < e.width; x += 4) {
                Rgb c = e.At(x, y);
                if (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b < 20) ++dark;
                ++all;
            }
        return all ? double(dark) / all : 1.0;
    }

    // Steps and draws frame by frame until the map is shown; fails on the first mostly black frame.
    // Returns the frames it took.
    int FramesToShownMapWithoutBlank(const char* way) {
        int frames = 0;
        for (; frames < 600 && !MapShown(); ++frames) {
            e.StepAndDraw();
            double black = BlackShare();
            if (black > 0.5) {
                ADD_FAILURE() << way << ": frame " << frames << " after the press (" << Scene() << ") is "
                              << int(black * 100) << " % black";
                break;
            }
        }
        EXPECT_TRUE(MapShown()) << way;
        return frames;
    }

    boardtest::ScratchData data;
    OffscreenEngine e;
};

}  // namespace

TEST_F(MapEntranceTest, NoBlankFrameBetweenThePressAndTheShownMap) {
    struct Way {
        const char* name;
        std::function<void(MapEntranceTest&)> press;
    };
    const Way ways[] = {
        {"the title's Play",
         [](MapEntranceTest& t) {
             t.e.engine->scenes().LoadNow(SceneNames::HOME);
             t.Steps(30);
             engine::GameObject* play = engine::GameObject::Find("StartButton");
             ASSERT_NE(play, nullptr);
             engine::Vector2 at = ScreenPoint(play);
             t.Press(at);
             t.e.StepAndDraw();
             t.Release(at);
         }},
        {"the win menu's Next",
         [](MapEntranceTest& t) {
             // What a won level 7 and Next leave behind before the game scene goes home.
             ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(8), true);
             MapRequests::NewUnlockedLevel = 8;
             MapRequests::needUpdateMoveSquirrelIcon = true;
             LevelSelectController::ShowPlayDialog(8);
             GlobalData::gameMode = PUZZLE_MODE;
             GameSceneController::needShowFade = true;
             BranchPairSetup::ResetAllValue();
             t.e.engine->scenes().LoadScene(SceneNames::LEVEL_SELECT);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.press(*this);
        ASSERT_FALSE(HasFatalFailure());
        FramesToShownMapWithoutBlank(way.name);
        EXPECT_EQ(Scene(), SceneNames::LEVEL_SELECT);
    }
}

// While the map builds and fades in, a press on a locked level, an open one or the back button
// does nothing; once shown, only the open level answers.
TEST_F(MapEntranceTest, NothingOnTheMapAnswersBeforeItIsShown) {
    ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(2), true);
    ProgressStore::Commit();
    BranchPairSetup::ResetAllValue();
    e.engine->scenes().LoadNow(SceneNames::LEVEL_SELECT);
    LevelSelectController* map = Map();
    ASSERT_NE(map, nullptr);
    auto button = [&](int level) { return map->mapLoader->ButtonList.at(level - 1)->gameObject(); };
    // The points are taken before any scrolling: the map stands still until it is shown.
    const engine::Vector2 locked = ScreenPoint(button(3)), open = ScreenPoint(button(1)),
                          back = ScreenPoint(map->BackButton.get());
    int pressesBeforeShown = 0;
    for (int frame = 0; frame < 300 && !MapShown(); frame += 2) {
        engine::Vector2 at = frame % 6 == 0 ? locked : frame % 6 == 2 ? open : back;
        Press(at);
        e.engine->Step();
        Release(at);
        e.engine->Step();
        ++pressesBeforeShown;
    }
    ASSERT_TRUE(MapShown());
    EXPECT_GT(pressesBeforeShown, 3);
    Steps(40);
    EXPECT_EQ(Scene(), SceneNames::LEVEL_SELECT) << "the back button did not answer";
    EXPECT_FALSE(map->PlayDialogShown());
    EXPECT_FALSE(LevelSelectController::needShowPlayDialog);
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LAST_VISITED_LEVEL_KEY, 0), 0);

    // Shown: a locked level still does nothing, an open one opens its dialog.
    for (int level : {3, 1}) {
        engine::Vector2 at = ScreenPoint(button(level));
        Press(at);
        e.engine->Step();
        Release(at);
        Steps(40);
        EXPECT_EQ(map->PlayDialogShown(), level == 1) << level;
        if (map->PlayDialogShown()) {
            EXPECT_EQ(map->LevelText->text, "Level: 1");
        }
    }
}

// After a win of level 7 and Next: the icon stands at 7 while the map builds and fades in, then
// hops on its way to 8 with a sound.
TEST_F(MapEntranceTest, TheWalkToTheNewLevelStartsOnceTheMapIsShown) {
    for (int level = 2; level <= 8; ++level) ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), true);
    ProgressStore::Commit();
    MapRequests::NewUnlockedLevel = 8;
    MapRequests::needUpdateMoveSquirrelIcon = true;
    LevelSelectController::ShowPlayDialog(8);
    BranchPairSetup::ResetAllValue();
    e.engine->scenes().LoadNow(SceneNames::LEVEL_SELECT);
    LevelSelectController* map = Map();
    ASSERT_NE(map, nullptr);
    e.engine->audio().ClearLog();

    int frames = 0;
    for (; frames < 300 && !MapShown(); ++frames) {
        e.engine->Step();
        ASSERT_TRUE(map->FinishedMoveSquirrelIcon) << "no walk under the cover, frame " << frames;
        if (map->FinishedPositioning) {
            ASSERT_EQ(map->IconLevel(), 7) << "frame " << frames;
        }
    }
    ASSERT_TRUE(MapShown());
    auto walkSounds = [&] {
        int n = 0;
        for (const engine::AudioPlay& p : e.engine->audio().log()) n += p.clip == "sfxTouched";
        return n;
    };
    EXPECT_EQ(walkSounds(), 0) << "silent until the walk";

    e.engine->Step();
    ASSERT_FALSE(map->FinishedMoveSquirrelIcon) << "the walk starts with the shown map";
    EXPECT_EQ(walkSounds(), 1);
    EXPECT_FALSE(map->sr->enabled());

    // A hop: half way, the icon stands above the straight line from 7 to 8.
    auto iconAt = [&](int level) {
        return map->mapLoader->ButtonList.at(level - 1)->transform()->position() + map->ICON_OFFSET;
    };
    engine::Vector3 from = iconAt(7), to = iconAt(8);
    Steps(int(LevelSelectController::WALK_TIME * 60 / 2) - 1);
    engine::Vector3 mid = map->SquirrelIcon->transform().position();
    float lineY = from.y + (to.y - from.y) * (mid.x - from.x) / (to.x - from.x);
    EXPECT_GT(mid.y, lineY + 8) << "the icon hops";

    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 && !map->FinishedMoveSquirrelIcon; ++i) e.engine->Step();
        return map->FinishedMoveSquirrelIcon;
    }());
    EXPECT_EQ(map->IconLevel(), 8);
    Steps(2);
    EXPECT_TRUE(map->PlayDialogShown());
}

// The way into a level, from the map dialog's Play and from Retry: no frame between the press and
// the uncovered game is a blank screen; the loading picture stays until the game shows through it.
TEST_F(MapEntranceTest, NoBlankFrameBetweenPlayOrRetryAndTheShownGame) {
    auto gameShown = [] {
        auto* sc = Registered<GameSceneController>::Get();
        return sc && sc->FadeObject && !sc->FadeObject->activeInHierarchy();
    };
    auto framesToShownGameWithoutBlank = [&](const char* way) {
        for (int frames = 0; frames < 600 && !gameShown(); ++frames) {
            e.StepAndDraw();
            double black = BlackShare();
            if (black > 0.5) {
                ADD_FAILURE() << way << ": frame " << frames << " after the press (" << Scene() << ") is "
                              << int(black * 100) << " % black";
                return;
            }
        }
        EXPECT_TRUE(gameShown()) << way;
    };

    BranchPairSetup::ResetAllValue();
    e.engine->scenes().LoadNow(SceneNames::LEVEL_SELECT);
    for (int i = 0; i < 300 && !MapShown(); ++i) e.engine->Step();
    ASSERT_TRUE(MapShown());
    LevelSelectController::ShowPlayDialog(1);
    Steps(60);
    ASSERT_TRUE(Map()->PlayDialogShown());
    Map()->PlayGame();
    framesToShownGameWithoutBlank("the map dialog's Play");
    ASSERT_EQ(Scene(), SceneNames::GAME);

    Steps(30);
    Registered<GameSceneController>::Get()->RestartLevel();
    framesToShownGameWithoutBlank("Retry");
    EXPECT_EQ(Scene(), SceneNames::GAME);
}
