// The notice that progress is not being kept: said once in the window, on the first scene where
// it applies, clear of that scene's buttons, gone after some seconds; never in a normal run.
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Storage.h"
#include "engine/Text.h"
#include "engine/platform/File.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/ProgressNotice.h"
#include "scenes/SceneFlowTestSupport.h"

using engine::GameObject;
using flowtest::SceneFlowTest;

namespace {

// Times in seconds become counts of Step at this rate, so half a second is 30 steps; the waits
// below hold only while one step advances the game by a sixtieth of a second.
constexpr int kFps = 60;

// Each test sets up one reason for progress not being kept, opens scenes with Open, and reads the
// notice back by its object's name.
class ProgressNoticeTest : public SceneFlowTest {
protected:
    // Some injectors set below capture a test's locals by reference, so none may stay installed
    // after the test. Clearing here also covers a test that an ASSERT ended early.
    ~ProgressNoticeTest() override { engine::platform::SetFaultInjectorForTests({}); }

    static GameObject* Notice() { return GameObject::Find("ProgressNotice"); }
    // Gives an empty string both when no notice exists and when it has no text, so a comparison
    // fails instead of crashing.
    static std::string NoticeText() {
        GameObject* n = Notice();
        engine::Text* t = n ? n->GetComponentInChildren<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
    void Open(const char* scene) {
        // The game scene takes its mode and level from these globals, so they are set before it
        // loads.
        if (std::string(scene) == SceneNames::GAME) {
            GlobalData::gameMode = PUZZLE_MODE;
            GlobalData::SetCurrentLevel(1);
        }
        // OpenMap steps until the map is shown, so the notice may already be up on return. The
        // other scenes get no step here, which lets callers count frames from the load.
        if (std::string(scene) == SceneNames::LEVEL_SELECT)
            OpenMap();
        else
            engine.scenes().LoadNow(scene);
    }
    // Frames until the notice shows, or -1 when it does not within `seconds`.
    int FramesUntilShown(float seconds) {
        // The check comes before the step: 0 means the notice was already there, 1 that the first
        // step brought it. For one second the loop makes 60 steps, and the return below looks once
        // more after the last.
        for (int i = 0; i < seconds * kFps; ++i) {
            if (Notice()) return i;
            engine.Step();
        }
        return Notice() ? int(seconds * kFps) : -1;
    }
    // The notice's rectangle meets none of the buttons on the scene's own canvases.
    static void ExpectClearOfButtons(const char* scene) {
        GameObject* n = Notice();
        ASSERT_TRUE(n);
        const engine::Rect box = n->GetComponent<engine::RectTransform>()->worldRect();
        int buttons = 0;
        // The list spans several scenes, so canvases absent from the open one are skipped.
        for (const char* canvas : {"TitleCanvas", "MapUiCanvas", "HudCanvas", "HudExtrasCanvas", "PowerUpCanvas"}) {
            GameObject* c = GameObject::Find(canvas);
            if (!c) continue;
            std::vector<engine::Button*> found;
            c->GetComponentsInChildren(found);
            for (engine::Button* b : found) {
                const engine::Rect r = b->gameObject()->GetComponent<engine::RectTransform>()->worldRect();
                ++buttons;
                // The comparisons are strict, so rectangles that only share an edge do not count
                // as meeting.
                const bool meet =
                    r.xMin() < box.xMax() && box.xMin() < r.xMax() && r.yMin() < box.yMax() && box.yMin() < r.yMax();
                EXPECT_FALSE(meet) << scene << ": the notice covers " << b->gameObject()->name();
            }
        }
        // Without this, a renamed canvas would leave nothing to compare and the check would pass.
        EXPECT_GT(buttons, 0) << scene;
    }

    // A member and not a local of a helper, so it lives as long as the test that acquires it.
    engine::platform::FolderLock firstCopy;
};

}  // namespace

TEST_F(ProgressNoticeTest, ASecondCopySaysSoOnTheFirstSceneOnceAndThenFades) {
    // The rival lock must come first; only then does the storage's own attempt find the folder
    // held.
    ASSERT_EQ(firstCopy.Acquire(engine::Storage::PersistentDataPath()), engine::platform::FolderLock::Result::Held);
    ASSERT_EQ(engine::Storage::LockDataFolder(), engine::Storage::FolderLockResult::HeldByAnotherCopy);
    Open(SceneNames::HOME);
    ASSERT_EQ(FramesUntilShown(1), 1) << "on the title, as it first updates";
    EXPECT_EQ(NoticeText(), "Progress is not being saved:\nanother copy of the game is running");
    ExpectClearOfButtons("title");
    // Two frames beyond the fade leave room for rounding before the alpha is compared with 1.
    Steps(int(ProgressNotice::FADE_IN * kFps) + 2);
    EXPECT_FLOAT_EQ(Notice()->GetComponentInChildren<engine::Text>()->color.a, 1.0f) << "fully shown";
    // Gone after its seconds; the next scenes do not say it again.
    ASSERT_TRUE(StepUntil([] { return !Notice(); }, int(ProgressNotice::TOTAL * kFps)));
    EXPECT_GE(ProgressNotice::shownFor(), ProgressNotice::TOTAL);
    Open(SceneNames::LEVEL_SELECT);
    EXPECT_EQ(FramesUntilShown(3), -1);
    Open(SceneNames::GAME);
    EXPECT_EQ(FramesUntilShown(3), -1);
}

TEST_F(ProgressNoticeTest, ASceneChangeCarriesTheNoticeOverForItsRemainingTime) {
    ASSERT_EQ(firstCopy.Acquire(engine::Storage::PersistentDataPath()), engine::platform::FolderLock::Result::Held);
    engine::Storage::LockDataFolder();
    Open(SceneNames::HOME);
    Steps(2 * kFps);
    ASSERT_TRUE(Notice());
    Open(SceneNames::GAME);
    // A result of 1, not 0, shows that the notice is absent right after the load and is put up
    // again by the new scene's first step.
    ASSERT_EQ(FramesUntilShown(1), 1) << "the game goes on showing it";
    ExpectClearOfButtons("game");
    // About two seconds were used on the title, so only the rest plus two frames is allowed. A
    // notice that started its time afresh would need some 120 frames more and fail here.
    EXPECT_TRUE(StepUntil([] { return !Notice(); }, int((ProgressNotice::TOTAL - 2) * kFps) + 2));
}

TEST_F(ProgressNoticeTest, AnUnreadableSaveIsSaidWhereTheSaveIsFirstRead) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the store reads it.
    std::ofstream(std::filesystem::path(engine::Storage::PersistentDataPath()) / ProgressStore::SAVE_FILE_NAME)
        << "Coin : 7 : System.Int32";
    const std::string save = ProgressStore::SavePath();
    ProgressStore::ResetForTests();  // read again, now that the file cannot be
    engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string& path) {
        // Only reads of the save itself fail; 0 lets other operations go ahead.
        return op == engine::platform::FileOp::Read && path == save ? EIO : 0;
    });
    Open(SceneNames::HOME);
    EXPECT_EQ(FramesUntilShown(2), -1) << "the title does not read the save";
    Open(SceneNames::LEVEL_SELECT);
    ASSERT_TRUE(Notice()) << "the map's buttons read it";
    EXPECT_EQ(NoticeText(), "Progress is not being saved:\nthe save file cannot be read");
    ExpectClearOfButtons("map");
}

TEST_F(ProgressNoticeTest, ASaveThatCannotBeWrittenIsSaidWhenItFails) {
    const struct {
        int error;
        const char* words;
    } cases[] = {
        {ENOSPC, "the disk is full"}, {EROFS, "the disk is read-only"}, {EACCES, "the save file cannot be written"}};
    for (const auto& c : cases) {
        // Both resets are needed for each case: the store drops the previous failure, and the
        // notice, said once in a run, may be said again.
        ProgressStore::ResetForTests();
        ProgressNotice::ResetForTests();
        engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string&) {
            // Failing the replace step leaves reads working, so the scene opens normally and the
            // fault shows only at a commit.
            return op == engine::platform::FileOp::Replace ? c.error : 0;
        });
        Open(SceneNames::GAME);
        Steps(30);
        EXPECT_FALSE(Notice()) << c.words << ": nothing has failed yet";
        ProgressStore::AddInt(ProgressStore::COIN_KEY, 5);  // as a coin reaching the purse does
        ProgressStore::Commit();
        EXPECT_EQ(FramesUntilShown(1), 1) << c.words;
        EXPECT_EQ(NoticeText(), std::string("Progress is not being saved:\n") + c.words);
    }
    // A later commit that goes through means progress is kept again.
    engine::platform::SetFaultInjectorForTests({});
    ProgressStore::Commit();
    EXPECT_EQ(ProgressStore::NotSavingReason(), "");
}

TEST_F(ProgressNoticeTest, ANormalRunShowsNoNotice) {
    for (const char* scene : {SceneNames::HOME, SceneNames::LEVEL_SELECT, SceneNames::GAME}) {
        Open(scene);
        // Waits the notice's whole duration in each scene, so one that came up late would be
        // caught too.
        EXPECT_EQ(FramesUntilShown(ProgressNotice::TOTAL), -1) << scene;
    }
    EXPECT_EQ(ProgressNotice::shownFor(), 0.0f);
}

TEST_F(ProgressNoticeTest, AStoreThatStopsKeepingTheFolderIsSaidWhenThePlatformSaysSo) {
    Open(SceneNames::GAME);
    Steps(30);
    EXPECT_FALSE(Notice()) << "the store keeps the folder so far";
    // No file operation fails here: the reason is reported directly, and the notice must repeat
    // its words unchanged.
    engine::Storage::ReportKeepingFault("the browser's storage is full");
    EXPECT_EQ(FramesUntilShown(1), 1);
    EXPECT_EQ(NoticeText(), "Progress is not being saved:\nthe browser's storage is full");
}
