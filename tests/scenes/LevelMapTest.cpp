// The level map: the buttons filled in from the store, the icon's place and its walk to a newly
// opened level, the view's focus, the play dialog and its texts, and the play button.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "ScratchFolder.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/core/MapRequests.h"
#include "game/motion/MovingQueue.h"
#include "scenes/SceneFlowTestSupport.h"

using flowtest::SceneFlowTest;

namespace {

// Uses the hierarchy, so an object under a hidden parent counts as not shown even if it is itself
// active. An empty Ref also gives false.
bool Shows(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeInHierarchy();
}

int StarsShown(SelectLevel* b) {
    int n = 0;
    for (auto& s : b->Stars) n += Shows(s);
    return n;
}

// Each test prepares the store, opens the map with OpenMap, presses buttons or the back key, and
// steps frames until the icon or the dialog has moved. Progress opens the first n levels, with
// stars if given, and must come before OpenMap because the buttons read the store while the map is
// built. What another scene wants from the map, such as a walk of the icon or a dialog for a
// level, is left in static fields of LevelSelectController, so tests can set these before the map
// exists.
class LevelMapTest : public SceneFlowTest {};

}  // namespace

TEST_F(LevelMapTest, AFreshStoreOpensLevelOneAlone) {
    LevelSelectController* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Button(1)->button->interactable);
    EXPECT_FALSE(Shows(Button(1)->Padlock));
    EXPECT_EQ(StarsShown(Button(1)), 0);
    for (int level = 2; level <= 120; ++level) {
        SCOPED_TRACE(level);
        // ASSERT stops at the first wrong button, so a general failure is not reported 119 times.
        ASSERT_FALSE(Button(level)->button->interactable);
        ASSERT_TRUE(Shows(Button(level)->Padlock));
        ASSERT_FALSE(Shows(Button(level)->StarContainer));
        EXPECT_EQ(Button(level)->MapName->text, std::to_string(level));
    }
    // Every button read its entry, so the store now holds one for each level.
    EXPECT_NE(ProgressStore::BuildFileText().find("LevelUnlocked-120 : False"), std::string::npos);
    EXPECT_EQ(map->IconLevel(), 1);
}

TEST_F(LevelMapTest, OpenLevelsShowTheirStarsAndTheHighestHoldsTheIcon) {
    // Three levels are open, with 3, 1 and 0 stars; level 4 is the first that must stay locked.
    Progress(3, {3, 1, 0});
    LevelSelectController* map = OpenMap();
    int expected[] = {3, 1, 0};
    for (int level = 1; level <= 3; ++level) {
        EXPECT_TRUE(Button(level)->button->interactable) << level;
        EXPECT_EQ(StarsShown(Button(level)), expected[level - 1]) << level;
    }
    EXPECT_FALSE(Button(4)->button->interactable);
    EXPECT_EQ(LevelSelectController::HighestButton.get(), Button(3)->gameObject());
    EXPECT_EQ(map->IconLevel(), 3);
}

TEST_F(LevelMapTest, TheFirstVisitWithFiveOpenLevelsPutsTheIconAtFive) {
    // No last visit is in the store, so the highest open level decides the place.
    Progress(5);
    EXPECT_EQ(OpenMap()->IconLevel(), 5);
}

// Until the map is built and shown (the loading picture covers it meanwhile) the back key does
// nothing, in the very first frame as well as while the map shows through its cover.
TEST_F(LevelMapTest, TheBackKeyBeforeTheMapIsShownDoesNothing) {
    for (int frames : {0, 1, 3}) {
        SCOPED_TRACE(frames);
        BranchPairSetup::ResetAllValue();
        engine.scenes().LoadNow(SceneNames::LEVEL_SELECT);
        Steps(frames);
        LevelSelectController* map = Registered<LevelSelectController>::Get();
        ASSERT_TRUE(map && !map->MapShown());
        platform().BackDown();
        engine.Step();
        platform().BackUp();
        Steps(2);
        EXPECT_EQ(Scene(), SceneNames::LEVEL_SELECT);
        EXPECT_TRUE(StepUntil([] { return Registered<LevelSelectController>::Get()->MapShown(); }, 120));
    }
}

// After a win of level 7 and Next, as the game scene leaves the requests: the icon starts at 7,
// walks to 8 in 0.6 s with the scroll view off, and then the dialog for 8 opens.
TEST_F(LevelMapTest, AfterWinningSevenAndNextTheIconWalksToEightThenTheDialogOpens) {
    Progress(8, {2, 2, 2, 2, 2, 2, 3});
    MapRequests::NewUnlockedLevel = 8;
    MapRequests::needUpdateMoveSquirrelIcon = true;
    LevelSelectController::ShowPlayDialog(8);
    LevelSelectController* map = OpenMap();
    EXPECT_EQ(map->IconLevel(), 7) << "it starts at the won level";
    EXPECT_FALSE(map->sr->enabled()) << "no scrolling while it walks";
    EXPECT_FALSE(map->PlayDialogShown());
    EXPECT_EQ(MapRequests::NewUnlockedLevel, -1);
    EXPECT_EQ(LevelSelectController::LastVisit, 8);

    int frames = 0;
    while (!map->FinishedMoveSquirrelIcon && frames < 100) {
        engine.Step();
        ++frames;
        if (!map->FinishedMoveSquirrelIcon) {
            ASSERT_FALSE(map->PlayDialogShown()) << "not before the walk ends";
        }
    }
    EXPECT_NEAR(frames, 36, 2) << "0.6 s";
    EXPECT_EQ(map->IconLevel(), 8);
    EXPECT_TRUE(map->sr->enabled());
    engine.Step();
    ASSERT_TRUE(map->PlayDialogShown());
    EXPECT_EQ(map->LevelText->text, "Level: 8");
    EXPECT_EQ(map->HighScoreText->text, "0");
    EXPECT_EQ(map->IconLevel(), 8);
}

// A restart of the won level starts a new game scene, which drops the walk request.
TEST_F(LevelMapTest, AfterWinningSevenAndRestartingTheMapShowsNoWalk) {
    Progress(8);
    MapRequests::NewUnlockedLevel = 8;
    MapRequests::needUpdateMoveSquirrelIcon = true;
    GlobalData::LoadLevelData();
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(7);
    engine.scenes().LoadNow(SceneNames::GAME);
    Steps(2);
    LevelSelectController* map = OpenMap();
    for (int i = 0; i < 40; ++i) {
        engine.Step();
        ASSERT_TRUE(map->sr->enabled());
        ASSERT_TRUE(map->FinishedMoveSquirrelIcon);
    }
    EXPECT_EQ(map->IconLevel(), 8) << "the highest open level";
}

TEST_F(LevelMapTest, TheDialogShowsTheLevelItsStarsBestScoreAndShots) {
    struct Case {
        int level, stars, best;
    };
    Progress(3);
    GlobalData::LoadLevelData();
    for (Case c : {Case{2, 0, 0}, Case{3, 2, 4210}}) {
        SCOPED_TRACE(c.level);
        // Written before the map opens, so the buttons and the dialog show these values.
        ProgressStore::WriteInt(ProgressStore::LevelStarKey(c.level), c.stars);
        ProgressStore::WriteInt(ProgressStore::LevelHighScoreKey(c.level), c.best);
        LevelSelectController* map = OpenMap();
        Click(Button(c.level)->gameObject());
        ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
        EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LAST_VISITED_LEVEL_KEY, 0), c.level);
        EXPECT_EQ(map->LevelText->text, "Level: " + std::to_string(c.level));
        EXPECT_EQ(map->HighScoreText->text, std::to_string(c.best));
        // The number of shots comes from the level data, so the test holds when a level is
        // rebalanced.
        int moves = GlobalData::FindMapData(c.level)->Moves;
        EXPECT_EQ(map->ObjectiveText->text, "Rescue the egg. \nYou have " + std::to_string(moves) + " bubbles.");
        // With two stars the first two are shown and the third is not.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Shows(map->HighestStars[i]), i < c.stars) << i;
        EXPECT_EQ(map->IconLevel(), c.level);
        EXPECT_LT(map->ConfirmPlayPopup->transform().localScale().x, 1.0f) << "it grows in";
        // One frame more than the half second of the growing motion.
        Steps(31);
        EXPECT_FLOAT_EQ(map->ConfirmPlayPopup->transform().localScale().x, 1.0f);
    }
}

TEST_F(LevelMapTest, TheMapSpansTheScreenOfEveryShapeAndItsButtonsAnswerThere) {
    // The widening of the design's shape (1.095 at 3:5, 1.32 at 4:3), but never narrower than
    // the canvas: a tall phone keeps the map as wide as its screen, a wide window stretches it.
    struct Case {
        engine::Vector2 screen;
        float widening;
    };
    const Case cases[] = {
        {{480, 800}, LevelSelectController::CanvasWidening({480, 800})},
        {{390, 844}, 1.0f},
        {{360, 800}, 1.0f},
        {{600, 800}, LevelSelectController::CanvasWidening({600, 800})},
        {{800, 480}, (800.0f * 800 / 480) / 480},
    };
    Progress(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        platform().SetScreenSize({480, 800});
        LevelSelectController* map = OpenMap();
        // The window takes its new shape once the map is up, as a player resizing it would.
        platform().SetScreenSize(c.screen);
        Steps(2);
        EXPECT_NEAR(map->MapCanvas->transform()->localScale().x, c.widening, 1e-4f);
        const engine::Rect shown = map->MapCanvas->worldRect();
        EXPECT_LE(shown.xMin(), 0.01f) << "no empty strip at the left";
        EXPECT_GE(shown.xMax(), engine::CanvasSize().x - 0.01f) << "nor at the right";
        const engine::Vector3 round = Button(2)->transform()->lossyScale();
        EXPECT_NEAR(round.x, round.y, 1e-4f) << "the buttons stay round";
        Click(Button(2)->gameObject());
        EXPECT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30)) << "a press on level 2 opens its dialog";
    }
}

TEST_F(LevelMapTest, ALockedButtonDoesNothing) {
    LevelSelectController* map = OpenMap();
    Click(Button(2)->gameObject());
    Steps(30);
    EXPECT_FALSE(map->PlayDialogShown());
    EXPECT_FALSE(LevelSelectController::needShowPlayDialog);
    // The fallback of 0 comes back, so the press did not record a visit.
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LAST_VISITED_LEVEL_KEY, 0), 0);
}

// A press on a level button that moves on scrolls the map and never opens the dialog.
TEST_F(LevelMapTest, ADragThatStartsOnAButtonScrollsWithoutPressingIt) {
    LevelSelectController* map = OpenMap();
    // The mouse works in screen coordinates, so the button's centre is converted from the canvas.
    engine::Vector2 at =
        engine::Canvas::CanvasToScreen(Button(1)->GetComponent<engine::RectTransform>()->worldRect().center());
    float before = map->rt->anchoredPosition().y;
    platform().MouseDown(at);
    engine.Step();
    // Eight moves of 30 make 240 in all, spread over frames so that the press turns into a drag.
    for (int i = 1; i <= 8; ++i) {
        platform().MouseMove(at - engine::Vector2{0, 30.0f * i});
        engine.Step();
    }
    platform().MouseUp(at - engine::Vector2{0, 240});
    // Longer than the 30 frames a pressed button is given to open its dialog elsewhere, so a late
    // one would be caught.
    Steps(40);
    EXPECT_LT(map->rt->anchoredPosition().y, before - 100) << "the map moved with the finger";
    EXPECT_FALSE(map->PlayDialogShown());
    EXPECT_FALSE(LevelSelectController::needShowPlayDialog);
}

TEST_F(LevelMapTest, TheViewFocusCentresTheTargetWithinTheMapsEnds) {
    struct Case {
        float targetHeight, expected;
    };
    LevelSelectController* map = OpenMap();
    engine::GameObject* target = engine::GameObject::Create("Target", map->rt->transform());
    // The expected offset is 400 minus the target's height, held between -9050 and 0. A height of
    // 900 gives -500; 150 would give 250 and is held at 0; 9800 would give -9400 and is held at
    // -9050.
    for (Case c : {Case{150, 0}, Case{400, 0}, Case{900, -500}, Case{5000, -4600}, Case{9800, -9050}}) {
        // Two starting points show that the result does not depend on where the map was scrolled
        // before.
        for (float start : {0.0f, -3000.0f}) {
            map->rt->SetAnchoredPosition({0, start});
            target->transform().SetLocalPosition({0, c.targetHeight, 0});
            map->focusViewToCurrentObject(target->transform());
            EXPECT_FLOAT_EQ(map->rt->anchoredPosition().y, c.expected) << c.targetHeight << " from " << start;
        }
    }
}

TEST_F(LevelMapTest, PlayStartsTheQueuedLevelThroughTheLoadingPictureAndCloseHidesTheDialog) {
    Progress(4);
    LevelSelectController* map = OpenMap();
    Click(Button(4)->gameObject());
    ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
    Steps(31);
    // Closing and opening again comes first, to show that a closed dialog leaves the level button
    // usable.
    map->ClosePlayDialog();
    ASSERT_TRUE(StepUntil([&] { return !map->PlayDialogShown(); }, 40));

    Click(Button(4)->gameObject());
    ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
    Steps(31);
    Click(map->PlayButton->gameObject());
    // Switched off by the press itself, so a second press during the effect cannot start the level
    // twice.
    EXPECT_FALSE(map->PlayButton->interactable) << "one press only";
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::TRANSITION; }, 30));
    EXPECT_TRUE(LoadingSceneController::NeedGraphic);
    EXPECT_EQ(GlobalData::gameMode, PUZZLE_MODE);
    // The level is set before the game scene opens, which reads it from there.
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 4);
    ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::GAME; }, 10));
}

TEST_F(LevelMapTest, TheBackKeyClosesTheDialogFirstThenLeavesForTheTitle) {
    LevelSelectController* map = OpenMap();
    Click(Button(1)->gameObject());
    ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
    BackDown();
    BackUp();
    // The back key hides the dialog without the shrinking motion that ClosePlayDialog is given
    // time for above.
    EXPECT_FALSE(map->PlayDialogShown()) << "at once";
    EXPECT_EQ(Scene(), SceneNames::LEVEL_SELECT);
    // A second, separate press is needed to leave; the first was used up by the dialog.
    BackDown();
    engine.Step();
    EXPECT_EQ(Scene(), SceneNames::HOME);
}

// Once the dialog is closed, the Play pressed in it just before must not start the level, however
// the dialog was closed. The dialog opened again plays as before.
TEST_F(LevelMapTest, ClosingTheDialogRightAfterPlayKeepsThePlayerOnTheMap) {
    struct Case {
        const char* how;
        std::function<void(LevelSelectController*)> close;
    };
    const Case cases[] = {
        {"the back key",
         [this](LevelSelectController*) {
             BackDown();
             BackUp();
         }},
        {"the close button",
         [this](LevelSelectController* map) {
             Click(map->ConfirmPlayPopup->transform().Find("CloseButton")->gameObject());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LevelSelectController* map = OpenMap();
        Click(Button(1)->gameObject());
        ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
        Steps(31);
        Click(map->PlayButton->gameObject());
        c.close(map);
        ASSERT_TRUE(StepUntil([&] { return !map->PlayDialogShown(); }, 40));
        Steps(40);
        ASSERT_EQ(Scene(), SceneNames::LEVEL_SELECT);
        EXPECT_FALSE(map->FadeInScene->activeInHierarchy()) << "the map is not left covered";

        Click(Button(1)->gameObject());
        ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
        Steps(31);
        Click(map->PlayButton->gameObject());
        ASSERT_TRUE(StepUntil([&] { return Scene() == SceneNames::TRANSITION; }, 30));
    }
}

namespace {

// One way of asking the map to scroll: the wheel over the middle of the screen, or a key.
struct ScrollInput {
    const char* name;
    std::function<void(engine::HeadlessPlatform&)> inject;
};

const engine::Vector2 kMiddle{240, 400};

std::vector<ScrollInput> ScrollInputs() {
    std::vector<ScrollInput> inputs;
    for (float notches : {2.0f, -2.0f})
        inputs.push_back({notches > 0 ? "wheel up" : "wheel down", [notches](engine::HeadlessPlatform& p) {
                              p.MouseMove(kMiddle);
                              p.Wheel(notches);
                          }});
    using engine::Key;
    for (const auto& named : {std::pair{"Up", Key::Up},
                              {"Down", Key::Down},
                              {"PageUp", Key::PageUp},
                              {"PageDown", Key::PageDown},
                              {"Home", Key::Home},
                              {"End", Key::End}}) {
        const Key key = named.second;  // clang 14 cannot capture a structured binding
        inputs.push_back({named.first, [key](engine::HeadlessPlatform& p) {
                              p.KeyDown(key);
                              p.KeyUp(key);
                          }});
    }
    return inputs;
}

}  // namespace

// With the play dialog up, the wheel and the keys go to the dialog alone; once it is closed they
// scroll the map again.
TEST_F(LevelMapTest, TheWheelAndTheKeysLeaveTheMapAloneWhileTheDialogIsUp) {
    constexpr float kMidway = -3000;
    LevelSelectController* map = OpenMap();
    Click(Button(1)->gameObject());
    ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
    Steps(31);
    for (const ScrollInput& in : ScrollInputs()) {
        SCOPED_TRACE(in.name);
        map->rt->SetAnchoredPosition({0, kMidway});
        in.inject(platform());
        Steps(3);
        EXPECT_FLOAT_EQ(map->rt->anchoredPosition().y, kMidway);
        ASSERT_TRUE(map->PlayDialogShown());
    }
    map->ClosePlayDialog();
    ASSERT_TRUE(StepUntil([&] { return !map->PlayDialogShown(); }, 40));
    Steps(1);
    for (const ScrollInput& in : ScrollInputs()) {
        SCOPED_TRACE(in.name);
        // On the map itself the arrows walk the keys' focus along the levels, and scroll only as
        // far as the focus needs.
        if (std::string_view(in.name) == "Up" || std::string_view(in.name) == "Down") continue;
        map->rt->SetAnchoredPosition({0, kMidway});
        in.inject(platform());
        Steps(3);
        EXPECT_NE(map->rt->anchoredPosition().y, kMidway) << "without the dialog it scrolls the map";
    }
}

// Wheel values no wheel gives, and drags far off any screen: the map stops at its ends, ignores
// what is not a number, and goes on scrolling afterwards.
TEST_F(LevelMapTest, HugeOrNonFiniteScrollsStopAtTheMapsEnds) {
    constexpr float kMidway = -3000;
    constexpr float inf = std::numeric_limits<float>::infinity();
    LevelSelectController* map = OpenMap();
    auto endReachedBy = [&](engine::Key key) {
        map->rt->SetAnchoredPosition({0, kMidway});
        platform().KeyDown(key);
        platform().KeyUp(key);
        Steps(30);
        return map->rt->anchoredPosition().y;
    };
    const float top = endReachedBy(engine::Key::Home), bottom = endReachedBy(engine::Key::End);
    ASSERT_LT(top, kMidway);
    ASSERT_GT(bottom, kMidway);

    auto drag = [this](float to) {
        return [this, to] {
            platform().MouseDown(kMiddle);
            engine.Step();
            platform().MouseMove({kMiddle.x, to});
            engine.Step();
            platform().MouseUp({kMiddle.x, to});
        };
    };
    auto wheel = [this](std::vector<float> notches) {
        return [this, notches] {
            platform().MouseMove(kMiddle);
            for (float n : notches) platform().Wheel(n);
        };
    };
    // Screen heights grow upwards: a drag up lifts the map towards its bottom end.
    struct Case {
        const char* what;
        std::function<void()> inject;
        float expected;
    };
    const Case cases[] = {
        {"wheel 1e38", wheel({1e38f}), top},
        {"wheel -1e38", wheel({-1e38f}), bottom},
        {"two wheels of 3e38 in one frame", wheel({3e38f, 3e38f}), top},
        {"wheel inf", wheel({inf}), kMidway},
        {"wheel -inf", wheel({-inf}), kMidway},
        {"wheel NaN", wheel({std::nanf("")}), kMidway},
        {"a drag up to 3e38", drag(3e38f), bottom},
        {"a drag down to -3e38", drag(-3e38f), top},
        {"a drag to inf", drag(inf), kMidway},
        {"a drag to NaN", drag(std::nanf("")), kMidway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->rt->SetAnchoredPosition({0, kMidway});
        c.inject();
        Steps(90);
        float y = map->rt->anchoredPosition().y;
        ASSERT_TRUE(std::isfinite(y)) << y;
        EXPECT_NEAR(y, c.expected, 1.0f);
        EXPECT_NE(map->IconLevel(), 0) << "the map and its buttons are still there";

        map->rt->SetAnchoredPosition({0, kMidway});
        platform().MouseMove(kMiddle);
        platform().Wheel(1);
        Steps(2);
        EXPECT_NEAR(map->rt->anchoredPosition().y, kMidway - map->sr->scrollSensitivity, 1.0f) << "it scrolls on";
    }
}

// With levels 1 to 4 open: level 2's file is broken and level 3 has none. Those two stand locked and
// cannot be started, not even by the request the win menu's next level leaves; the save keeps them
// open with their stars, and a level whose file is mended is open again on the next visit.
TEST_F(LevelMapTest, ALevelWhoseFileIsMissingOrBrokenStandsLockedButStaysOpenInTheSave) {
    namespace fs = std::filesystem;
    const testsupport::ScratchFolder scratch("unavailable");
    const fs::path levels = scratch / "levels";
    fs::copy(fs::path(BR_SOURCE_DIR) / "tests/e2e/fixtures/unavailable", levels);
    ASSERT_TRUE(GlobalData::SetLevelFolder(levels.string()));
    Progress(4, {3, 2, 1, 0});

    engine::LogCapture log;
    LevelSelectController* map = OpenMap();
    EXPECT_TRUE(log.contains("Level2.xml")) << "the log names the broken file";
    EXPECT_TRUE(log.contains("Level3.xml")) << "and the missing one";
    struct Case {
        int level;
        bool playable;
    };
    for (Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Button(c.level)->button->interactable, c.playable);
        EXPECT_EQ(Shows(Button(c.level)->Padlock), !c.playable);
        EXPECT_EQ(Shows(Button(c.level)->StarContainer), c.playable);
    }
    EXPECT_EQ(map->IconLevel(), 4);

    Click(Button(2)->gameObject());
    LevelSelectController::ShowPlayDialog(3);  // as the win menu's next level after level 2
    Steps(40);
    EXPECT_FALSE(map->PlayDialogShown());
    EXPECT_EQ(Scene(), SceneNames::LEVEL_SELECT);
    EXPECT_TRUE(log.contains("level 3 cannot be played"));

    const std::string save = ProgressStore::BuildFileText();
    for (const char* kept : {"LevelUnlocked-2 : True", "LevelUnlocked-3 : True", "LevelStar-2 : 2", "LevelStar-3 : 1"})
        EXPECT_NE(save.find(kept), std::string::npos) << kept << " in\n" << save;

    fs::copy_file(levels / "Level1.xml", levels / "Level3.xml");
    map = OpenMap();
    EXPECT_TRUE(Button(3)->button->interactable) << "its file is back";
    EXPECT_EQ(StarsShown(Button(3)), 1);
    EXPECT_FALSE(Button(2)->button->interactable);
    Click(Button(3)->gameObject());
    EXPECT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
}
