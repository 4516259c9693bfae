// The sound and music switches of a settings panel: what a fresh install reads, flipping each switch
// (stored and saved at once, only its own channel muted, picked up by the next panel), the two-state
// toggle control, and the switches in the game scene's pause menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSceneAudio.h"
#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Storage.h"
#include "game/audio/AudioClipManager.h"
#include "game/audio/GameAudioSetting.h"
#include "game/core/Registered.h"
#include "game/scenes/CustomToggle.h"
#include "gameplay/VictoryTestSupport.h"

using engine::AudioPlay;
using engine::Settings;

namespace {

// The data folder is a scratch one (set up by the base fixture), never the real home.
class AudioSettingTest : public endgame::EndGameTest {
protected:
    // The base fixture is built first, so its scratch folder is in place before this reset; the
    // destructor's reset runs before the base is torn down. Either way no test inherits settings
    // held in memory.
    AudioSettingTest() { Settings::ResetForTests(); }
    ~AudioSettingTest() override { Settings::ResetForTests(); }

    // The extra frame lets the player start before a test plays anything through it.
    AudioClipManager* MakePlayer() {
        AudioClipManager* m = GameSceneAudio::Build();
        engine.Step();
        return m;
    }
    // A panel with its two pictures and four distinct sprites; it starts in the next frame.
    GameAudioSetting* MakePanel() {
        engine::RectTransform* root = engine::RectTransform::Create("Settings", nullptr);
        auto* panel = root->gameObject()->AddComponent<GameAudioSetting>();
        // The pictures and sprites are assigned after AddComponent but before the Step below. That
        // order matters: the panel starts during that frame and needs them to show its stored
        // state.
        panel->imageSound =
            engine::RectTransform::Create("Sound", root->transform())->gameObject()->AddComponent<engine::Image>();
        panel->imageMusic =
            engine::RectTransform::Create("Music", root->transform())->gameObject()->AddComponent<engine::Image>();
        panel->soundOn = SpriteNamed("soundOn");
        panel->soundOff = SpriteNamed("soundOff");
        panel->musicOn = SpriteNamed("musicOn");
        panel->musicOff = SpriteNamed("musicOff");
        engine.Step();
        return panel;
    }
    // Only the name is filled in, since Shown compares names and nothing here needs a texture.
    static engine::SpriteRef SpriteNamed(const std::string& name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        return s;
    }
    static std::string Shown(const engine::Ref<engine::Image>& img) {
        return img && img->sprite ? img->sprite->name : "none";
    }
    // Whether each channel is heard: one click and the menu music, then their plays in the log.
    std::pair<bool, bool> Heard(AudioClipManager& m) {
        // The log is emptied first so that an earlier play cannot answer for this one.
        engine.audio().ClearLog();
        m.PlaySound(SoundGame::sfxClick);
        m.audioBg->clip = nullptr;  // so the menu music starts again
        m.PlayMusic(MusicGame::menuMusic);
        // Both begin as false, so a clip that never reached the log reads the same as one played
        // on a muted channel. If a clip is logged more than once, its last entry decides.
        bool sfx = false, music = false;
        for (const AudioPlay& p : engine.audio().log()) {
            if (p.clip == "sfxClick") sfx = p.audible;
            if (p.clip == "menuMusic") music = p.audible;
        }
        return {sfx, music};
    }
    // What the next run reads from disk.
    static std::string Stored(const char* key) {
        // Dropping the values in memory forces a fresh read, so a switch that was set but not
        // saved would come back as "unset". The reset stays in effect for whatever the test does
        // next.
        Settings::ResetForTests();
        return Settings::GetString(key, "unset");
    }
};

}  // namespace

TEST_F(AudioSettingTest, AFreshInstallReadsOnForBothAndBothChannelsPlay) {
    AudioClipManager* m = MakePlayer();
    GameAudioSetting* panel = MakePanel();
    EXPECT_EQ(panel->soundState, "on");
    EXPECT_EQ(panel->musicState, "on");
    EXPECT_EQ(Shown(panel->imageSound), "soundOn");
    EXPECT_EQ(Shown(panel->imageMusic), "musicOn");
    EXPECT_EQ(Heard(*m), std::make_pair(true, true));
    // "on" is only the default for a missing key; the panel must not write it back on starting.
    EXPECT_FALSE(Settings::HasKey(GameAudioSetting::SOUND_STATE)) << "starting a panel stores nothing";
    EXPECT_FALSE(Settings::HasKey(GameAudioSetting::MUSIC_STATE));
}

TEST_F(AudioSettingTest, EachSwitchMutesOnlyItsChannelSavesAtOnceAndTheNextPanelStartsWithIt) {
    struct Case {
        const char* key;
        const char* other;
        // SetMusicEnable is expected to flip whatever its argument says: with music on, passing
        // true turns it off, and the second call with true turns it on again.
        void (*flip)(GameAudioSetting&);
        // A pointer to member, so the same row can look at the picture of both the first panel and
        // the one that replaces it.
        engine::Ref<engine::Image> GameAudioSetting::*image;
        const char* onSprite;
        const char* offSprite;
        // In the order Heard returns: sound effects first, then music.
        std::pair<bool, bool> heardWhenOff;
    };
    const Case cases[] = {
        {GameAudioSetting::SOUND_STATE,
         GameAudioSetting::MUSIC_STATE,
         [](GameAudioSetting& s) { s.SetSFXState(); },
         &GameAudioSetting::imageSound,
         "soundOn",
         "soundOff",
         {false, true}},
        {GameAudioSetting::MUSIC_STATE,
         GameAudioSetting::SOUND_STATE,
         [](GameAudioSetting& s) { s.SetMusicEnable(true); },
         &GameAudioSetting::imageMusic,
         "musicOn",
         "musicOff",
         {true, false}},
    };
    // One player serves both cases, so each case has to leave both channels unmuted for the next.
    AudioClipManager* m = MakePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GameAudioSetting* panel = MakePanel();
        c.flip(*panel);
        EXPECT_EQ(Stored(c.key), "off") << "saved at once";
        EXPECT_EQ(Stored(c.other), "unset") << "the other switch is untouched";
        EXPECT_EQ(Shown(panel->*c.image), c.offSprite);
        EXPECT_EQ(Heard(*m), c.heardWhenOff);

        // The next run: the channels come up unmuted until a panel starts.
        m->SetStateAudioSfx(false);
        // The argument means muted, so false opens the channel. Without these two calls the mute
        // left by the flip would remain, and the check after the next panel starts would prove
        // nothing about that panel.
        m->SetStateAudioBg(false);
        engine::GameObject::Destroy(panel->gameObject());
        GameAudioSetting* next = MakePanel();
        EXPECT_EQ(Shown(next->*c.image), c.offSprite);
        EXPECT_EQ(Heard(*m), c.heardWhenOff) << "a starting panel mutes the switched-off channel";

        c.flip(*next);
        EXPECT_EQ(Stored(c.key), "on");
        EXPECT_EQ(Shown(next->*c.image), c.onSprite);
        EXPECT_EQ(Heard(*m), std::make_pair(true, true));
        engine::GameObject::Destroy(next->gameObject());
        // The second case expects the sound key to be "unset" as its untouched switch. Stored
        // reads from disk, so the deletion has to be saved as well.
        Settings::DeleteKey(c.key);
        Settings::Save();
    }
}

TEST_F(AudioSettingTest, WithoutAPlayerTheSwitchIsStillStored) {
    GameAudioSetting* panel = MakePanel();
    // No player exists yet, so the flip has no channel to mute and must still reach the disk.
    panel->SetSFXState();
    EXPECT_EQ(Stored(GameAudioSetting::SOUND_STATE), "off");
    // A player made later (the title scene of the next run) starts muted.
    AudioClipManager* m = MakePlayer();
    // No second panel is made here, so the mute does not depend on opening the settings again.
    EXPECT_EQ(Heard(*m), std::make_pair(false, true));
}

TEST_F(AudioSettingTest, AnUnreadableStoredStateCountsAsOffAndFlipsToOn) {
    // The value is neither "on" nor "off", and it is saved before the player and panel exist so
    // that both start with it.
    Settings::SetString(GameAudioSetting::MUSIC_STATE, "loud");
    Settings::Save();
    AudioClipManager* m = MakePlayer();
    GameAudioSetting* panel = MakePanel();
    EXPECT_EQ(Shown(panel->imageMusic), "musicOff");
    EXPECT_FALSE(Heard(*m).second);
    // Anything other than "on" counts as off, so one flip gives "on", even though the argument is
    // false.
    panel->SetMusicEnable(false);
    EXPECT_EQ(Stored(GameAudioSetting::MUSIC_STATE), "on");
    EXPECT_TRUE(Heard(*m).second);
}

TEST_F(AudioSettingTest, ThePauseMenuSwitchesMuteTheGameAndShowIt) {
    OpenLevel("TwoShots.xml");
    PlayReady();
    // This player comes with the opened level rather than from MakePlayer, so it is looked up in
    // the registry.
    AudioClipManager* m = Registered<AudioClipManager>::Get();
    ASSERT_NE(m, nullptr);
    sc->PauseGame();
    Steps(40);
    engine::Transform* row = sc->PauseMenu->transform().Find("AudioSettings");
    ASSERT_NE(row, nullptr);
    auto* panel = row->gameObject()->GetComponent<GameAudioSetting>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->imageSound && panel->imageMusic);
    // Sprites are compared by reference here, because the scene brings its own pictures instead of
    // the named ones from MakePanel.
    EXPECT_EQ(panel->imageSound->sprite, panel->soundOn);
    // If both states shared one sprite, the picture checks after each click would pass without any
    // change.
    EXPECT_NE(panel->soundOn, panel->soundOff) << "the two states look different";
    EXPECT_NE(panel->musicOn, panel->musicOff);

    // The click goes to the button object instead of calling the panel, so the link from button to
    // switch is tested too.
    Click(row->Find("SoundButton")->gameObject());
    EXPECT_EQ(Stored(GameAudioSetting::SOUND_STATE), "off");
    EXPECT_EQ(panel->imageSound->sprite, panel->soundOff);
    EXPECT_EQ(Heard(*m), std::make_pair(false, true));

    Click(row->Find("MusicButton")->gameObject());
    EXPECT_EQ(Stored(GameAudioSetting::MUSIC_STATE), "off");
    EXPECT_EQ(panel->imageMusic->sprite, panel->musicOff);
    // Sound was already off, so this also shows that switching music leaves the other mute alone.
    EXPECT_EQ(Heard(*m), std::make_pair(false, false));

    Click(row->Find("SoundButton")->gameObject());
    EXPECT_EQ(Stored(GameAudioSetting::SOUND_STATE), "on");
    // Sound returns while music stays off, which a single shared mute could not produce.
    EXPECT_EQ(Heard(*m), std::make_pair(true, false));
}

TEST(CustomToggleTest, FlipsAndSetsItsGroupsAndTellsTheNewState) {
    engine::Engine engine;
    auto* obj = engine::GameObject::Create("Toggle");
    auto* t = obj->AddComponent<CustomToggle>();
    t->OnGroup = engine::GameObject::Create("On");
    t->OffGroup = engine::GameObject::Create("Off");
    std::vector<bool> heard;
    t->toggleDelegate.AddListener([&](bool on) { heard.push_back(on); });

    // When set is false the step calls Toggle and value is ignored.
    struct Step {
        bool set;  // SetToggle rather than Toggle
        bool value;
        bool expect;
    };
    // From the initial off state: flip to on, flip to off, set on, set on again, set off. The
    // repeated set changes nothing but must still notify.
    const Step steps[] = {
        {false, false, true}, {false, false, false}, {true, true, true}, {true, true, true}, {true, false, false}};
    for (const Step& s : steps) {
        if (s.set)
            t->SetToggle(s.value);
        else
            t->Toggle();
        EXPECT_EQ(t->toggleState, s.expect);
        EXPECT_EQ(t->OnGroup->activeSelf(), s.expect);
        EXPECT_EQ(t->OffGroup->activeSelf(), !s.expect);
        // Stops the test here if no listener ran, since back() on an empty vector is undefined.
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), s.expect);
    }
    // Five steps must give five calls, so the repeated set to on is counted and no step notifies
    // twice.
    EXPECT_EQ(heard.size(), std::size(steps)) << "every flip and every set is told";

    // Without groups it still flips and tells.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<CustomToggle>();
    // It starts as false, so it can only become true if the listener ran and was given the new
    // state.
    bool told = false;
    bare->toggleDelegate.AddListener([&](bool on) { told = on; });
    bare->Toggle();
    EXPECT_TRUE(bare->toggleState);
    EXPECT_TRUE(told);
}
