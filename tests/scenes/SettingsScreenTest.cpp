// The settings dialog of the title: what each control keeps in settings.txt and what a later run
// reads back, keys the dialog does not know surviving its saves, the back key closing it (and not
// quitting the game), and the reset of progress that only an answer to its question carries out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneFlowTestSupport.h"
#include "engine/Slider.h"
#include "engine/Storage.h"
#include "engine/Text.h"
#include "game/core/PlayerSettings.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/SettingsScreen.h"

namespace {

using flowtest::SceneFlowTest;

engine::GameObject* Find(const char* name) {
    return engine::GameObject::Find(name);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SettingsScreenTest : public SceneFlowTest {
protected:
    SettingsScreenTest() { engine::Settings::ResetForTests(); }
    ~SettingsScreenTest() override { engine::Settings::ResetForTests(); }

    // The title with settings.txt holding `stored` as a run finds it.
    void Title(const std::string& stored) {
        std::ofstream(engine::Settings::FilePath()) << stored;
        engine::Settings::ResetForTests();
        engine.scenes().LoadNow(SceneNames::HOME);
        Steps(3);
    }
    SettingsScreen* OpenSettings() {
        Click(Find("SettingsButton"));
        Steps(2);
        SettingsScreen* screen = Find("SettingsMenu") ? Find("SettingsMenu")->GetComponent<SettingsScreen>() : nullptr;
        EXPECT_TRUE(screen && screen->isOpen());
        return screen;
    }
    // What a fresh run reads for the key.
    static std::string Stored(const char* key) {
        engine::Settings::ResetForTests();
        return engine::Settings::GetString(key, "<none>");
    }
    static std::string Caption(const char* button) {
        engine::GameObject* b = Find(button);
        if (!b) return "<no " + std::string(button) + ">";
        engine::Transform* state = b->transform().Find("State");
        return state ? state->gameObject()->GetComponent<engine::Text>()->text : "<no caption>";
    }

    boardtest::ScratchData data;
};

// Each control: what it stores, read back by a fresh run, with the unknown key still in the file.
TEST_F(SettingsScreenTest, EachChoiceIsStoredAndReadBackWithUnknownKeysKept) {
    struct Case {
        const char* control;  // a button pressed, or a slider set to `steps`
        engine::Ref<engine::Slider> SettingsScreen::*slider;
        float steps;
        const char* key;
        const char* expected;
        const char* caption;  // the button's caption after the press
    };
    const Case cases[] = {
        {"SoundVolume", &SettingsScreen::soundVolume, 7, "SOUND_VOLUME", "70", nullptr},
        {"MusicVolume", &SettingsScreen::musicVolume, 0, "MUSIC_VOLUME", "0", nullptr},
        {"SoundButton", nullptr, 0, "SOUND_STATE", "off", "Off"},
        {"MusicButton", nullptr, 0, "MUSIC_STATE", "off", "Off"},
        {"SymbolsButton", nullptr, 0, "COLOUR_SYMBOLS", "on", "On"},
        {"AdvertsButton", nullptr, 0, "ADS_STATE", "off", "Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Title("SOME_LATER_BUILDS_KEY=kept as it was\nSOUND_VOLUME=40\n");
        SettingsScreen* screen = OpenSettings();
        ASSERT_NE(screen, nullptr);
        // What the dialog shows is what the file held.
        EXPECT_FLOAT_EQ(screen->soundVolume->value(), 4);
        EXPECT_FLOAT_EQ(screen->musicVolume->value(), SettingsScreen::VOLUME_STEPS);
        if (c.slider) {
            (screen->*c.slider)->SetValue(c.steps);
        } else {
            Click(Find(c.control));
            EXPECT_EQ(Caption(c.control), c.caption);
        }
        // Saved at once: the file already holds it, and the key no build of today knows.
        const std::string file = ReadAll(engine::Settings::FilePath());
        EXPECT_NE(file.find(std::string(c.key) + "=" + c.expected + "\n"), std::string::npos) << file;
        EXPECT_NE(file.find("SOME_LATER_BUILDS_KEY=kept as it was\n"), std::string::npos) << file;
        EXPECT_EQ(Stored(c.key), c.expected);
        EXPECT_EQ(Stored("SOME_LATER_BUILDS_KEY"), "kept as it was");
    }
}

// The volumes reach the sound player's channels, and a damaged value plays at full volume.
TEST_F(SettingsScreenTest, TheVolumesSetTheChannels) {
    Title("MUSIC_VOLUME=loud\n");
    AudioClipManager* player = Registered<AudioClipManager>::Get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->audioBg && player->audioSfx);
    EXPECT_FLOAT_EQ(player->audioBg->volume(), 1.0f);
    SettingsScreen* screen = OpenSettings();
    ASSERT_NE(screen, nullptr);
    screen->soundVolume->SetValue(3);
    screen->musicVolume->SetValue(6);
    EXPECT_FLOAT_EQ(player->audioSfx->volume(), 0.3f);
    EXPECT_FLOAT_EQ(player->audioBg->volume(), 0.6f);
}

// The back key closes the question first, then the dialog, and the title never quits on it.
TEST_F(SettingsScreenTest, TheBackKeyClosesTheQuestionThenTheDialogAndNeverQuits) {
    Title("");
    SettingsScreen* screen = OpenSettings();
    ASSERT_NE(screen, nullptr);
    Click(Find("ResetProgressButton"));
    ASSERT_TRUE(screen->confirmReset->activeSelf());
    BackDown();
    BackUp();
    EXPECT_FALSE(screen->confirmReset->activeSelf());
    EXPECT_TRUE(screen->isOpen());
    BackDown();
    BackUp();
    EXPECT_FALSE(screen->isOpen());
    EXPECT_FALSE(engine.quitRequested());
}

// Progress goes only with the answer "Reset": the button asks, "Keep" and the back key keep it.
TEST_F(SettingsScreenTest, ResetProgressNeedsItsConfirmation) {
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 50);
    ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(2), true);
    ProgressStore::WriteInt(ProgressStore::LevelStarKey(1), 3);
    ProgressStore::Commit();
    const std::string save = (std::filesystem::path(engine::Storage::PersistentDataPath()) / "SaveData.txt").string();
    auto progressKept = [&] {
        ProgressStore::ResetForTests();
        return ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0) == 50 &&
               ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(2), false) &&
               ProgressStore::ReadInt(ProgressStore::LevelStarKey(1), 0) == 3;
    };
    Title("");
    SettingsScreen* screen = OpenSettings();
    ASSERT_NE(screen, nullptr);

    // A call with no question up (a stray press) does nothing.
    screen->ConfirmReset();
    EXPECT_TRUE(progressKept());
    struct Refusal {
        const char* how;
        bool back;
    };
    for (Refusal r : {Refusal{"Keep", false}, Refusal{"back key", true}}) {
        SCOPED_TRACE(r.how);
        Click(Find("ResetProgressButton"));
        EXPECT_TRUE(screen->confirmReset->activeSelf());
        EXPECT_TRUE(progressKept()) << "asking is not resetting";
        if (r.back) {
            BackDown();
            BackUp();
        } else {
            Click(Find("KeepButton"));
        }
        EXPECT_FALSE(screen->confirmReset->activeSelf());
        EXPECT_TRUE(progressKept());
    }

    Click(Find("ResetProgressButton"));
    Click(Find("ResetButton"));
    EXPECT_FALSE(screen->confirmReset->activeSelf());
    const std::string text = ReadAll(save);
    EXPECT_EQ(text.find("Coin"), std::string::npos) << text;
    ProgressStore::ResetForTests();
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0), 0);
    EXPECT_FALSE(ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(2), false));
    EXPECT_EQ(ProgressStore::ReadInt(ProgressStore::LevelStarKey(1), 0), 0);
}

}  // namespace
