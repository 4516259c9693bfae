// The help cards: which level opens which card, play held beneath it, the back key and its button
// closing it, and the save remembering it across a restart of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Storage.h"
#include "engine/Text.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/HelpCards.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

namespace {

// Steps a headless game frame by frame, finds the card's parts by object name, and checks what was
// remembered by reading the save file as plain text. IntoPlay comes first in each test, since it
// opens the level that may bring a card. CardTitle and GotIt read through the card, so CardUp has
// to hold before either is called. The tests share one save file with the progress store, which
// has to be reset whenever a test changes that file by hand.
class HelpCardTest : public EndGameTest {
protected:
    // A card object that does not exist and one that is inactive both count as no card.
    bool CardUp() { return sc->HelpCard && sc->HelpCard->activeSelf(); }
    std::string CardTitle() {
        std::vector<engine::Text*> texts;
        sc->HelpCard->GetComponentsInChildren(texts);
        for (engine::Text* t : texts)
            if (t->gameObject()->name() == "Title") return t->text;
        return "";
    }
    // Searches depth first and gives null when no object has the name. The lambda is held in a
    // std::function so that it can call itself.
    engine::GameObject* GotIt() {
        std::function<engine::GameObject*(engine::Transform&)> find =
            [&](engine::Transform& at) -> engine::GameObject* {
            if (at.gameObject()->name() == "GotIt") return at.gameObject();
            for (engine::Transform* c : at.children())
                if (engine::GameObject* g = find(*c)) return g;
            return nullptr;
        };
        return find(sc->HelpCard->transform());
    }
    // Into play as far as a card would come: the first frames of running play.
    void IntoPlay(int level) {
        OpenLevel("TwoShots.xml", PUZZLE_MODE, level);
        GlobalData::helpCards = true;
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
        Steps(40);
    }
    // A file that cannot be opened reads as an empty string.
    std::string SaveText() {
        std::ifstream in(std::filesystem::path(engine::Storage::PersistentDataPath()) / "SaveData.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream replaces the old contents and closes at the end of its statement, so
    // the text is on disk before the store is reset.
    void WriteSave(const std::string& text) {
        std::ofstream(std::filesystem::path(engine::Storage::PersistentDataPath()) / "SaveData.txt") << text;
        ProgressStore::ResetForTests();
    }
};

}  // namespace

TEST_F(HelpCardTest, TheHowToAndEachNewKindOpenTheirLevelOnce) {
    struct Case {
        int level;
        const char* title;  // nullptr: no card
    } cases[] = {{1, "How to Play"}, {11, "Frozen Bubbles"}, {21, "Thunder Bubbles"}, {116, "Frozen Thunder"},
                 {2, nullptr},       {12, nullptr},          {900, nullptr}};
    // The cases run on one save, so level 116 must open its own card although those of 11 and 21
    // are already marked as seen.
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        IntoPlay(c.level);
        ASSERT_EQ(CardUp(), c.title != nullptr);
        if (!c.title) {
            EXPECT_FALSE(gc->gamePaused());
            continue;
        }
        EXPECT_EQ(CardTitle(), c.title);
        EXPECT_TRUE(gc->gamePaused()) << "play waits beneath the card";
        Click(GotIt());
        ASSERT_TRUE(StepUntil([&] { return !CardUp(); }, 60));
        EXPECT_FALSE(gc->gamePaused()) << "play goes on once it is closed";
        // The card is dereferenced without a check because levels without one have already left
        // through the continue. For level 11 the entry is "HelpSeen-Frozen : True :
        // System.Boolean".
        EXPECT_NE(SaveText().find(HelpCards::SaveKey(*HelpCards::ForLevel(c.level)) + " : True : System.Boolean"),
                  std::string::npos)
            << SaveText();
    }
}

TEST_F(HelpCardTest, ACardClosedIsNotShownAgainAfterARestart) {
    struct Case {
        const char* what;
        bool byBackKey;
    } cases[] = {{"closed by its button", false}, {"closed by the back key", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without an empty save, the mark left by the first case would keep the card from opening
        // in the second.
        WriteSave("");
        IntoPlay(1);
        ASSERT_TRUE(CardUp());
        if (c.byBackKey) {
            platform().BackDown();
            engine.Step();
            platform().BackUp();
            engine.Step();
        } else {
            Click(GotIt());
        }
        ASSERT_TRUE(StepUntil([&] { return !CardUp(); }, 60));
        EXPECT_FALSE(sc->PauseMenu->activeSelf()) << "the key answered for the card alone";
        // A new process reads the save afresh.
        ProgressStore::ResetForTests();
        IntoPlay(1);
        EXPECT_FALSE(CardUp());
        EXPECT_FALSE(gc->gamePaused());
    }
}

TEST_F(HelpCardTest, ASaveFromAnotherBuildKeepsItsCardsAndItsUnknownKeys) {
    // Written by hand as a build would: a card seen, a key this build does not know, progress.
    WriteSave("HelpSeen-HowTo : True : System.Boolean ; FutureKey : 7 : System.Int32 ; Coin : 15 : System.Int32");
    IntoPlay(1);
    EXPECT_FALSE(CardUp()) << "seen in the save";
    IntoPlay(11);
    ASSERT_TRUE(CardUp()) << "a card the save has not seen";
    Click(GotIt());
    ASSERT_TRUE(StepUntil([&] { return !CardUp(); }, 60));
    const std::string save = SaveText();
    // Each entry is looked for separately, so their order in the rewritten file does not matter.
    for (const char* entry : {"HelpSeen-HowTo : True : System.Boolean", "HelpSeen-Frozen : True : System.Boolean",
                              "FutureKey : 7 : System.Int32", "Coin : 15 : System.Int32"})
        EXPECT_NE(save.find(entry), std::string::npos) << entry << " in " << save;
}
