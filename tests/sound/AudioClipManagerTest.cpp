// The sound player: effects by identifier, the win stars, the music switch between menu and game,
// the sound and music switches in the settings store, the one player that outlives scene loads,
// the game scene's sounds, and the synthesized clips themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "content/GameSceneAudio.h"
#include "content/SoundSynth.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/Registered.h"
#include "gameplay/VictoryTestSupport.h"

using engine::AudioChannel;
using engine::AudioPlay;
using engine::Settings;

namespace {

// The tests check what was asked of the audio engine, through its log of plays, its count of
// active voices and the players' isPlaying, not the rendered sound.
class AudioPlayerTest : public endgame::EndGameTest {
protected:
    // Drops the settings held in memory before and after a test, so a switch set in one is not
    // carried over in memory. What was saved to disk survives the call; the tests that save, reset
    // and read back rely on that.
    AudioPlayerTest() { Settings::ResetForTests(); }
    ~AudioPlayerTest() override { Settings::ResetForTests(); }

    // Builds the player, runs one frame so it can come up, then empties the log, so a test's play
    // counts start from zero.
    AudioClipManager* MakePlayer() {
        AudioClipManager* m = GameSceneAudio::Build();
        engine.Step();
        engine.audio().ClearLog();
        return m;
    }
    // A reference to the live log: later plays add to it and ClearLog empties it, so copy an entry
    // that must outlast either.
    const std::vector<AudioPlay>& Log() { return engine.audio().log(); }
    // Returns copies in the order played, so a result does not change with later plays.
    std::vector<AudioPlay> PlaysOf(const std::string& clip) {
        std::vector<AudioPlay> out;
        for (const AudioPlay& p : Log())
            if (p.clip == clip) out.push_back(p);
        return out;
    }
    // Sixty steps make one second of game time, the unit behind the frame counts below.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    int LivePlayers() {
        int n = 0;
        // A destroyed object can still be in the list, so it is skipped; otherwise a surplus
        // player on its way out would count as live.
        for (auto& o : engine.objects())
            if (!o->destroyed() && o->GetComponent<AudioClipManager>()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(AudioPlayerTest, EachSoundPlaysItsOwnClipOnceOnTheEffectsChannel) {
    // Has to come before MakePlayer, while there is no player to take the call.
    AudioClipManager::Play(SoundGame::sfxClick);
    EXPECT_TRUE(Log().empty()) << "without a player the call is skipped";

    AudioClipManager* m = MakePlayer();
    struct Case {
        SoundGame id;
        const char* clip;  // empty: no clip of its own
    };
    // Clip names are compared exactly, so note the lower-case b in "sfxActivebird". sfxWinstar
    // plays nothing through Play because the stars have three clips, chosen by index in
    // PlaySoundWinStar.
    const Case cases[] = {
        {SoundGame::sfxClick, "sfxClick"},         {SoundGame::sfxThunder, "sfxThunder"},
        {SoundGame::sfxBomb, "sfxBomb"},           {SoundGame::sfxTouched, "sfxTouched"},
        {SoundGame::sfxDrop, "sfxDrop"},           {SoundGame::sfxThrow, "sfxThrow"},
        {SoundGame::sfxArrow, "sfxArrow"},         {SoundGame::sfxVictory1, "sfxVictory1"},
        {SoundGame::sfxVictory2, "sfxVictory2"},   {SoundGame::sfxVictory3, "sfxVictory3"},
        {SoundGame::sfxFailed1, "sfxFailed1"},     {SoundGame::sfxFailed2, "sfxFailed2"},
        {SoundGame::sfxCatThrow, "sfxCatThrow"},   {SoundGame::sfxActiveBird, "sfxActivebird"},
        {SoundGame::sfxSwingflap, "sfxSwingflap"}, {SoundGame::sfxCatLose, "sfxCatLose"},
        {SoundGame::sfxCatWin, "sfxCatWin"},       {SoundGame::sfxWinstar, ""},
    };
    for (const Case& c : cases) {
        engine.audio().ClearLog();
        AudioClipManager::Play(c.id);
        SCOPED_TRACE(int(c.id));
        if (std::string(c.clip).empty()) {
            EXPECT_TRUE(Log().empty());
            continue;
        }
        // An assert, not an expect: the lines below index entry 0, which an empty log does not
        // have.
        ASSERT_EQ(Log().size(), 1u);
        EXPECT_EQ(Log()[0].clip, c.clip);
        EXPECT_EQ(Log()[0].channel, AudioChannel::Effects);
        EXPECT_TRUE(Log()[0].oneShot) << "effects overlap";
        EXPECT_FALSE(Log()[0].loop);
        EXPECT_TRUE(Log()[0].audible);
    }

    // Sounds layer over each other rather than cutting the last one off.
    int sounding = engine.audio().ActiveVoiceCount();
    // No frame has passed since the table's effects were played, so they may still be sounding.
    // That is why the voice count is taken first and the two pops are checked as an increase of
    // two.
    m->PlaySound(SoundGame::sfxTouched);
    m->PlaySound(SoundGame::sfxTouched);
    EXPECT_TRUE(m->audioSfx->isPlaying());
    EXPECT_EQ(engine.audio().ActiveVoiceCount(), sounding + 2);
}

TEST_F(AudioPlayerTest, PopsInAChainClimbStepByStepAndHoldAtTheTop) {
    AudioClipManager* m = MakePlayer();
    // The table below needs this: combo 4 reads step 3, which must lie below the top step for the
    // climb and the hold to be separate cases.
    ASSERT_GE(m->comboSteps.size(), 5u);
    const auto& steps = m->comboSteps;
    struct Case {
        int combo;
        size_t step;  // SIZE_MAX: played plain
    };
    // Combo n uses step n - 1: combo 1 takes step 0 and combo 4 takes step 3. Past the end it
    // holds at the last step, so 40 gives the same as a combo equal to the number of steps. Combo
    // 0 is no chain and plays at pitch and volume 1.
    const Case cases[] = {{0, SIZE_MAX},         {1, 0}, {2, 1}, {4, 3}, {int(steps.size()), steps.size() - 1},
                          {40, steps.size() - 1}};
    for (const Case& c : cases) {
        engine.audio().ClearLog();
        Steps(30);  // past the pop's stagger
        m->PlaySoundInCombo(SoundGame::sfxTouched, c.combo);
        ASSERT_EQ(PlaysOf("sfxTouched").size(), 1u) << c.combo;
        const AudioPlay p = PlaysOf("sfxTouched")[0];
        EXPECT_FLOAT_EQ(p.pitch, c.step == SIZE_MAX ? 1.0f : steps[c.step].pitch) << c.combo;
        EXPECT_FLOAT_EQ(p.volume, c.step == SIZE_MAX ? 1.0f : steps[c.step].volume) << c.combo;
    }
    // An octave is a doubling of pitch; 1.9 leaves a little room below 2.
    EXPECT_GT(steps.back().pitch, steps.front().pitch * 1.9f) << "a long chain climbs about an octave";
}

TEST_F(AudioPlayerTest, WinStarsPlayInStarOrderAndAMissingOneIsLogged) {
    AudioClipManager* m = MakePlayer();
    // The index counts from 0 and the clip names from 1, so star 0 plays "winstar1".
    for (int i = 0; i < 3; ++i) m->PlaySoundWinStar(i);
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].clip, "winstar1");
    EXPECT_EQ(Log()[1].clip, "winstar2");
    EXPECT_EQ(Log()[2].clip, "winstar3");

    // Has to exist before the two bad calls, since it is what collects their log messages. Both
    // indexes, one past the end and one negative, must leave the play count at three.
    engine::LogCapture capture;
    m->PlaySoundWinStar(3);
    m->PlaySoundWinStar(-1);
    EXPECT_EQ(Log().size(), 3u);
    EXPECT_TRUE(capture.contains("no win star sound 3"));
}

TEST_F(AudioPlayerTest, MenuMusicGoesOnUnbrokenAndGameMusicStartsASecondLater) {
    AudioClipManager* m = MakePlayer();
    EXPECT_FALSE(m->CheckMenuGamePlay());
    m->PlayMusic(MusicGame::menuMusic);
    ASSERT_EQ(PlaysOf("menuMusic").size(), 1u);
    EXPECT_EQ(Log()[0].channel, AudioChannel::Music);
    EXPECT_TRUE(Log()[0].loop);
    EXPECT_TRUE(m->CheckMenuGamePlay());
    Steps(30);
    m->PlayMusic(MusicGame::menuMusic);
    EXPECT_EQ(PlaysOf("menuMusic").size(), 1u) << "no restart from the title to the map";

    m->PlayMusic(MusicGame::gameMusic);
    // The answer follows the music last asked for: it turns false at once, although the menu voice
    // is still fading and the game music has not begun.
    EXPECT_FALSE(m->CheckMenuGamePlay());
    EXPECT_EQ(engine.audio().ActiveVoiceCount(), 1) << "the menu music fades out, it does not stop dead";
    // 0.3 s is 18 frames, so 19 is just past the end of the fade.
    Steps(19);
    EXPECT_EQ(engine.audio().ActiveVoiceCount(), 0) << "gone after 0.3 s";
    // 19 + 36 = 55 frames since the game music was asked for, still short of the 60 that make its
    // one-second delay. The ten below bring it to 65, just past.
    Steps(36);
    EXPECT_TRUE(PlaysOf("gameMusic").empty());
    Steps(10);
    ASSERT_EQ(PlaysOf("gameMusic").size(), 1u);
    EXPECT_EQ(PlaysOf("gameMusic")[0].channel, AudioChannel::Music);

    // Asked again while it plays, the game music starts over after another second.
    m->PlayMusic(MusicGame::gameMusic);
    Steps(65);
    EXPECT_EQ(PlaysOf("gameMusic").size(), 2u);

    // No steps are needed before the check: unlike the game music, the menu music starts in the
    // call itself.
    m->PlayMusic(MusicGame::menuMusic);
    EXPECT_EQ(PlaysOf("menuMusic").size(), 2u);
    m->PlayMusic(MusicGame(7));
    EXPECT_TRUE(m->CheckMenuGamePlay()) << "an unknown track changes nothing";
}

TEST_F(AudioPlayerTest, EachSwitchMutesItsOwnChannelAndIsSavedAtOnce) {
    // Plain function pointers are enough because the lambdas capture nothing. The flips are
    // static, so they ignore the player they are handed.
    struct Case {
        const char* key;
        void (*flip)(AudioClipManager&);
        void (*play)(AudioClipManager&);
    };
    const Case cases[] = {
        {AudioClipManager::SOUND_STATE, [](AudioClipManager&) { AudioClipManager::FlipSound(); },
         [](AudioClipManager& m) { m.PlaySound(SoundGame::sfxBomb); }},
        {AudioClipManager::MUSIC_STATE, [](AudioClipManager&) { AudioClipManager::FlipMusic(); },
         [](AudioClipManager& m) { m.PlayMusic(MusicGame::gameMusic); }},
    };
    // Runs parallel to cases: entry i is the key that flipping case i must leave alone.
    const char* otherKey[] = {AudioClipManager::MUSIC_STATE, AudioClipManager::SOUND_STATE};
    AudioClipManager* m = MakePlayer();
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        // Plays the case's sound afresh and returns its log entry. The 65 frames are for the game
        // music, which is logged a second after it is asked for. If nothing was logged the result
        // has an empty clip name, which is how the muted case tells silence from no play at all.
        auto lastPlay = [&] {
            engine.audio().ClearLog();
            c.play(*m);
            Steps(65);
            return Log().empty() ? AudioPlay{} : Log().back();
        };
        EXPECT_EQ(Settings::GetString(c.key, "unset"), "unset") << "a fresh install stores nothing";
        EXPECT_TRUE(lastPlay().audible);

        c.flip(*m);
        // The test does not call Save after the flip, so the value read back after this reset
        // shows that the flip saved it.
        Settings::ResetForTests();  // what is on disk, as the next run reads it
        EXPECT_EQ(Settings::GetString(c.key), "off");
        EXPECT_FALSE(Settings::HasKey(otherKey[i])) << "the other switch is untouched";
        AudioPlay muted = lastPlay();
        EXPECT_FALSE(muted.clip.empty()) << "a muted channel still plays, silently";
        EXPECT_FALSE(muted.audible);

        c.flip(*m);
        Settings::ResetForTests();
        EXPECT_EQ(Settings::GetString(c.key), "on");
        EXPECT_TRUE(lastPlay().audible);
        // The second pass expects the sound key to be absent, so the first pass has to remove it.
        // The removal must be saved too: the resets in the second pass reread the disk and would
        // bring the key back.
        Settings::DeleteKey(c.key);
        Settings::Save();
    }
}

TEST_F(AudioPlayerTest, ANewRunStartsWithTheStoredSwitches) {
    Settings::SetString(AudioClipManager::SOUND_STATE, "off");
    Settings::SetString(AudioClipManager::MUSIC_STATE, "on");
    Settings::Save();
    // The order matters: save, drop the copy in memory, then build the player, so that it starts
    // from the stored values as a new run would.
    Settings::ResetForTests();
    AudioClipManager* m = MakePlayer();
    m->PlaySound(SoundGame::sfxClick);
    m->PlayMusic(MusicGame::menuMusic);
    // Neither sound waits, so both are logged without a step: entry 0 is the effect, switched off,
    // and entry 1 the music, switched on.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_FALSE(Log()[0].audible);
    EXPECT_TRUE(Log()[1].audible);
}

TEST_F(AudioPlayerTest, OnePlayerOutlivesSceneLoadsAndLaterOnesRemoveThemselves) {
    // Both scenes build a player of their own, so each load below brings a second one that has to
    // give way to the first.
    engine.scenes().Register("First", [] { GameSceneAudio::Build(); });
    engine.scenes().Register("Second", [] { GameSceneAudio::Build(); });
    engine.scenes().LoadNow("First");
    AudioClipManager* first = Registered<AudioClipManager>::Get();
    ASSERT_NE(first, nullptr);
    first->PlayMusic(MusicGame::menuMusic);

    for (const char* next : {"Second", "First", "Second"}) {
        engine.scenes().LoadScene(next);
        // Gives the requested load and the removal of the surplus player time to finish before the
        // count.
        Steps(2);
        EXPECT_EQ(Registered<AudioClipManager>::Get(), first) << next;
        EXPECT_EQ(LivePlayers(), 1) << next;
        EXPECT_TRUE(first->audioBg->isPlaying()) << "the music plays through the load";
    }
    // The log is not cleared in this test, so one entry means that no load restarted the music.
    EXPECT_EQ(PlaysOf("menuMusic").size(), 1u);
}

TEST_F(AudioPlayerTest, TheGameSceneHasAPlayerThatStartsTheGameMusicAndClicks) {
    OpenLevel("TwoShots.xml");
    ASSERT_TRUE(Registered<AudioClipManager>::Get());
    EXPECT_TRUE(PlaysOf("gameMusic").empty());
    ASSERT_TRUE(StepUntil([&] { return !PlaysOf("gameMusic").empty(); }, 70));
    PlayReady();

    Click(sc->PauseButton->gameObject());
    EXPECT_EQ(PlaysOf("sfxClick").size(), 1u);

    // A restart builds the scene again: the player lives on and the game music starts over.
    AudioClipManager* player = Registered<AudioClipManager>::Get();
    sc->DoAction(1);
    // These 3 frames and the 62 below make 65, just past the one-second delay. The log still holds
    // the first start, hence two plays.
    Steps(3);
    EXPECT_EQ(Registered<AudioClipManager>::Get(), player);
    EXPECT_EQ(LivePlayers(), 1);
    Steps(62);
    EXPECT_EQ(PlaysOf("gameMusic").size(), 2u);
}

// The clips come from a worker thread: the scene starts without them and the player takes them
// on the main thread once they are there, the game music included, whichever comes first.
TEST_F(AudioPlayerTest, TheGameSceneStartsBeforeItsSoundsAreMadeAndPlaysThemWhenTheyAre) {
    struct Case {
        const char* name;
        int framesBeforeTheClips;  // the game music is asked for a second (60 frames) after the start
    };
    // At 20 frames the music's one-second wait is still running when the clips arrive; at 90 it
    // ended half a second earlier, and the start has to be made up for.
    for (Case c : {Case{"clips before the music's start", 20}, Case{"clips after it", 90}}) {
        SCOPED_TRACE(c.name);
        std::promise<const SoundSynth::Bank*> made;
        // The future stays unready until set_value, so the test decides the frame in which the
        // clips arrive. It must be handed over before the level opens and builds its player.
        GameSceneAudio::UseBank(made.get_future().share());
        // Runs at the end of each pass, and also when a failed assert leaves the test early. Being
        // declared after the promise, it is destroyed first, while the promise still exists.
        struct Restore {
            ~Restore() { GameSceneAudio::ResetForTests(); }
        } restore;
        OpenLevel("TwoShots.xml");
        AudioClipManager* player = Registered<AudioClipManager>::Get();
        ASSERT_TRUE(player);
        Steps(c.framesBeforeTheClips);
        EXPECT_FALSE(player->sfxClick) << "nothing to play yet";
        EXPECT_TRUE(PlaysOf("gameMusic").empty());

        made.set_value(&SoundSynth::Get());
        Steps(1);
        EXPECT_EQ(player->sfxClick, SoundSynth::Get().click);
        ASSERT_TRUE(StepUntil([&] { return !PlaysOf("gameMusic").empty(); }, 70));
        EXPECT_EQ(PlaysOf("gameMusic").size(), 1u) << "started once";
        AudioClipManager::Play(SoundGame::sfxClick);
        EXPECT_EQ(PlaysOf("sfxClick").size(), 1u);

        // The player outlives scene loads, so without this the second pass would meet the first
        // pass's player with its clips already in place. The log is emptied for the same reason:
        // the next pass expects no game music yet.
        engine::GameObject::Destroy(player->gameObject());
        Steps(1);
        engine.audio().ClearLog();
    }
}

TEST(SoundSynthTest, EveryClipIsAudibleCleanAndItsOwn) {
    const SoundSynth::Bank& bank = SoundSynth::Get();
    std::vector<engine::AudioClipRef> all = bank.All();
    ASSERT_EQ(all.size(), 23u);
    std::set<std::string> names;
    for (const engine::AudioClipRef& clip : all) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name);
        // insert reports false in second when the name is already in the set, which catches a
        // duplicate.
        EXPECT_TRUE(names.insert(clip->name).second) << "names are unique";
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        ASSERT_FALSE(clip->samples.empty());
        int peak = 0, full = 0;
        for (int16_t v : clip->samples) {
            peak = std::max(peak, std::abs(int(v)));
            // Counts both ends of the 16-bit range: -32768 becomes 32768 as an int and passes the
            // test as well.
            if (std::abs(int(v)) >= 32767) ++full;
        }
        EXPECT_GT(peak, 2000) << "loud enough to hear (how loud each one is: MixPlanTest)";
        EXPECT_EQ(full, 0) << "never clipped";
        bool music = clip == bank.menuMusic || clip == bank.gameMusic;
        if (music) {
            EXPECT_GT(clip->length(), 4.0f);
            EXPECT_LT(clip->length(), 15.0f);
            // A loop with no seam: the step from the last sample to the first is an ordinary one.
            int biggest = 0;
            // Finds the largest step between neighbouring samples inside the clip. The jump from
            // the last sample back to the first may be no larger, so the limit adapts to the clip.
            for (size_t i = 1; i < clip->samples.size(); ++i)
                biggest = std::max(biggest, std::abs(clip->samples[i] - clip->samples[i - 1]));
            EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), biggest);
        } else {
            EXPECT_LT(clip->length(), 2.0f);
            // 200 is well under one percent of full scale, so the clip begins and ends close to
            // silence.
            EXPECT_LT(std::abs(int(clip->samples.front())), 200) << "starts without a click";
            EXPECT_LT(std::abs(int(clip->samples.back())), 200) << "ends without a click";
        }
    }
    // Compares each pair once by sample data, so two clips with different names but the same sound
    // fail.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i]->samples, all[j]->samples) << all[i]->name << " and " << all[j]->name;
    EXPECT_EQ(&SoundSynth::Get(), &bank) << "made once";
}

namespace {

std::vector<std::string> Effects(const std::vector<AudioPlay>& log) {
    std::vector<std::string> out;
    for (const AudioPlay& p : log)
        if (p.channel == AudioChannel::Effects) out.push_back(p.clip);
    return out;
}

// Whether every entry of want appears in got, in that order (others may come between).
bool InOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // The position moves forward and steps past each match, so one entry of got cannot serve two
    // of want: {a, b, a} satisfies {a, a} but not {b, b}. An empty want is satisfied at once.
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < got.size() && got[at] != w) ++at;
        if (at == got.size()) return false;
        ++at;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + " ";
    return s;
}

}  // namespace

TEST_F(AudioPlayerTest, AWonLevelSoundsFromTheAimToTheLastStar) {
    OpenLevel("DragonRow.xml", PUZZLE_MODE, 7);
    PlayReady();
    // Drops what was logged while the level opened, so the order checked below begins with the
    // aim.
    engine.audio().ClearLog();
    engine::Vector3 l = engine::Camera::main()->WorldToScreenPoint(gc->sceneParts().LoadedPosition->position());
    engine::Vector2 aim{l.x, 560};
    // The shot goes through press, hold and release rather than a direct ShootBubble call, so the
    // sounds of aiming are covered too.
    platform().MouseDown(aim);
    Steps(3);
    platform().MouseUp(aim);
    ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 400));
    ASSERT_TRUE(StepUntil([&] { return sc->WinMenu->activeSelf(); }, 900));
    // The menu appears before the star sounds are over; a second and a half gives them time to
    // reach the log.
    Steps(90);
    ASSERT_EQ(gc->earnedStars(), 2);

    std::vector<std::string> got = Effects(Log());
    EXPECT_TRUE(InOrder(got, {"sfxArrow", "sfxCatThrow", "sfxThrow", "sfxTouched", "sfxActivebird", "sfxSwingflap",
                              "sfxCatWin", "sfxVictory2", "sfxVictory3", "winstar1", "winstar2"}))
        << Joined(got);
    // Checked for presence alone, outside the ordered list, so its place among the other sounds is
    // left open.
    EXPECT_NE(std::find(got.begin(), got.end(), "sfxVictory1"), got.end()) << "the rescue clears the board";
    EXPECT_EQ(std::count(got.begin(), got.end(), "winstar3"), 0) << "two stars, two star sounds";
    EXPECT_EQ(std::count(got.begin(), got.end(), "sfxCatThrow"), 1);
}

TEST_F(AudioPlayerTest, ALostLevelPlaysTheFailureAndTheSadCat) {
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 0);
    OpenLevel("TwoShots.xml");
    PlayReady();
    // Ends when no bubble is loaded or waiting; the limit of ten keeps a level that does not run
    // out from looping on.
    for (int shot = 0; shot < 10 && (gc->loadedBubble() || gc->waitingBubble()); ++shot) {
        // Waits until the loaded bubble is at rest and the delay between shots has run out, so
        // that the shot is made from a settled state.
        ASSERT_TRUE(
            StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0; }));
        // Aims one unit up and 0.4 to alternate sides: left for shot 0, right for shot 1.
        gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3(shot % 2 ? 0.4f : -0.4f, 1, 0));
    }
    ASSERT_TRUE(StepUntil([&] { return sc->LoseMenu->activeSelf(); }, 800));
    std::vector<std::string> got = Effects(Log());
    EXPECT_TRUE(InOrder(got, {"sfxThrow", "sfxFailed1", "sfxCatLose"})) << Joined(got);
    EXPECT_EQ(std::count(got.begin(), got.end(), "sfxCatWin"), 0);
}
