// Sound: what sources play on which channel, how long a clip counts as playing, one-shots that
// overlap, muting that silences without forgetting, and what reaches a real backend.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// Makes a silent clip. Its length comes from the number of samples, seconds times the clip's own
// sample rate, with any fraction of a sample dropped by the cast.
AudioClipRef MakeClip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0);
    return c;
}

// A backend that remembers every voice instead of making sound; a voice ends when told to.
class FakeBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 0;
        bool playing = true;
    };
    // Voice numbers only grow, so the map's last entry is the voice started last.
    int Play(const AudioClipRef& clip, const VoiceStart& start) override {
        voices[next] = {clip->name, start.loop, start.volume, true};
        return next++;
    }
    void Stop(int v) override { voices[v].playing = false; }
    void SetVolume(int v, float volume) override { voices[v].volume = volume; }
    bool IsPlaying(int v) const override {
        // Uses find because operator[] would add an entry and cannot be called in a const method;
        // an unknown voice counts as not playing.
        auto it = voices.find(v);
        return it != voices.end() && it->second.playing;
    }
    // Stopped voices stay in the map, so its size counts every start. Adding to a std::map leaves
    // references to its other entries valid, which lets a test hold on to one voice while more are
    // started.
    std::map<int, Voice> voices;
    int next = 1;
};

class PlatformWithSound : public HeadlessPlatform {
public:
    explicit PlatformWithSound(FakeBackend* b) : backend_(b) {}
    AudioBackend* audio() override { return backend_; }

private:
    // Not owned: the fixture keeps the backend alive for longer than the engine that owns this
    // platform.
    FakeBackend* backend_;
};

AudioSource* MakeSource(AudioChannel channel, AudioClipRef clip = nullptr, bool loop = false) {
    auto* s = GameObject::Create(channel == AudioChannel::Music ? "music" : "sfx")->AddComponent<AudioSource>();
    s->channel = channel;
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
}

}  // namespace

class HeadlessAudioTest : public ::testing::Test {
protected:
    Engine engine;
    // Has to follow engine: members are built in the order of their declaration, and this one
    // refers to a part of it.
    AudioSystem& audio = engine.audio();
    AudioClipRef click = MakeClip("click", 0.5f);
    AudioClipRef pop = MakeClip("pop", 0.25f);
    void Frames(int n) { engine.RunFrames(n); }
};

TEST_F(HeadlessAudioTest, OneShotsOverlapAndEveryPlayIsLogged) {
    AudioSource* sfx = MakeSource(AudioChannel::Effects, click);
    sfx->PlayOneShot(pop);
    sfx->PlayOneShot(pop, 0.5f);
    sfx->Play();
    // Two one-shots of the same clip and the source's own clip sound together, each as a voice of
    // its own.
    EXPECT_EQ(audio.ActiveVoiceCount(), 3);

    ASSERT_EQ(audio.log().size(), 3u);
    const AudioPlay& first = audio.log()[0];
    EXPECT_EQ(first.clip, "pop");
    EXPECT_EQ(first.channel, AudioChannel::Effects);
    EXPECT_TRUE(first.oneShot);
    EXPECT_FALSE(first.loop);
    EXPECT_TRUE(first.audible);
    EXPECT_FLOAT_EQ(audio.log()[1].volume, 0.5f);
    EXPECT_EQ(audio.log()[2].clip, "click");
    EXPECT_FALSE(audio.log()[2].oneShot);

    // Playing the source's clip again restarts it; it does not add a voice.
    sfx->Play();
    EXPECT_EQ(audio.ActiveVoiceCount(), 3);
}

TEST_F(HeadlessAudioTest, PlayingLastsAsLongAsTheClip) {
    AudioSource* sfx = MakeSource(AudioChannel::Effects, click);
    AudioSource* music = MakeSource(AudioChannel::Music, pop, true);
    sfx->Play();
    music->Play();
    // A frame is 1/60 s, so the 0.5 s click ends at frame 30; the checks at 29 and 31 stand on
    // either side of it. By then the 0.25 s music has come round twice, and only its loop flag
    // keeps it playing.
    Frames(29);  // 0.483 s
    EXPECT_TRUE(sfx->isPlaying());
    Frames(2);  // 0.517 s
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_TRUE(music->isPlaying());  // a loop goes on

    // A paused game does not hold sound back.
    sfx->PlayOneShot(pop);
    Time::SetTimeScale(0);
    // 16 frames are 0.267 s, just over the pop's 0.25 s. With the time scale at 0 the game clock
    // stands still, so the sound has to be timed by a clock the scale does not touch.
    Frames(16);
    EXPECT_FALSE(sfx->isPlaying());

    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio.ActiveVoiceCount(), 0);
}

TEST_F(HeadlessAudioTest, ADelayedStartWaitsAndCanBeCalledOff) {
    AudioSource* music = MakeSource(AudioChannel::Music, click, true);
    music->PlayDelayed(1.0f);
    // A source that is still waiting for its delayed start already counts as playing.
    EXPECT_TRUE(music->isPlaying());
    // 59 frames are 0.983 s and 61 are 1.017 s, on either side of the delay. The log gets its
    // entry when the sound starts, not when it is asked for.
    Frames(59);
    EXPECT_TRUE(audio.log().empty());
    Frames(2);
    ASSERT_EQ(audio.log().size(), 1u);
    EXPECT_EQ(audio.log()[0].channel, AudioChannel::Music);
    EXPECT_TRUE(audio.log()[0].loop);

    music->PlayDelayed(1.0f);
    music->Stop();
    // 90 frames are 1.5 s, well past the delay, so a start that had not been called off would have
    // added a second entry.
    Frames(90);
    EXPECT_EQ(audio.log().size(), 1u);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(HeadlessAudioTest, MutingSilencesAChannelButKeepsTrackOfIt) {
    AudioSource* sfx = MakeSource(AudioChannel::Effects);
    AudioSource* music = MakeSource(AudioChannel::Music, click, true);
    audio.SetChannelMuted(AudioChannel::Effects, true);
    sfx->PlayOneShot(pop);
    music->Play();
    ASSERT_EQ(audio.log().size(), 2u);
    EXPECT_FALSE(audio.log()[0].audible);
    EXPECT_TRUE(audio.log()[1].audible);  // the other channel is not touched
    // The muted one-shot still counts as playing, so code that waits for a sound to end behaves
    // the same with the sound off.
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_TRUE(audio.IsChannelMuted(AudioChannel::Effects));
    EXPECT_FALSE(audio.IsChannelMuted(AudioChannel::Music));

    // The source's own switch mutes it on any channel.
    music->SetMute(true);
    // The Music channel itself is open here, so the false comes from the source's switch alone: a
    // play is audible only when neither of the two mutes it.
    music->PlayOneShot(pop);
    EXPECT_FALSE(audio.log().back().audible);
}

TEST_F(HeadlessAudioTest, HidingTheSourceStopsItsSound) {
    AudioSource* sfx = MakeSource(AudioChannel::Effects, click, true);
    sfx->Play();
    sfx->PlayOneShot(pop);
    sfx->gameObject()->SetActive(false);
    // No frame has run since the plays, so neither voice can have ended by itself; hiding the
    // object stopped both the loop and the one-shot.
    EXPECT_EQ(audio.ActiveVoiceCount(), 0);
}

TEST_F(HeadlessAudioTest, AOneShotWithoutAClipIsReported) {
    AudioSource* sfx = MakeSource(AudioChannel::Effects);
    LogCapture log;
    sfx->PlayOneShot(nullptr);
    sfx->Play();  // no clip of its own: nothing, quietly
    EXPECT_TRUE(log.contains("PlayOneShot without a clip"));
    // One line in all shows that the Play without a clip added none of its own.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(audio.log().empty());
}

class BackendAudioTest : public ::testing::Test {
protected:
    // Declared before engine and so destroyed after it, which keeps the platform's pointer valid
    // while the engine shuts down.
    FakeBackend backend;
    Engine engine{std::make_unique<PlatformWithSound>(&backend)};
    AudioSystem& audio = engine.audio();
    AudioClipRef tune = MakeClip("tune", 2.0f);
    AudioClipRef pop = MakeClip("pop", 0.25f);
};

TEST_F(BackendAudioTest, PlaysStopsAndVolumesReachTheBackend) {
    AudioSource* music = MakeSource(AudioChannel::Music, tune, true);
    music->SetVolume(0.6f);
    music->Play();
    ASSERT_EQ(backend.voices.size(), 1u);
    FakeBackend::Voice& v = backend.voices.begin()->second;
    EXPECT_EQ(v.clip, "tune");
    EXPECT_TRUE(v.loop);
    EXPECT_FLOAT_EQ(v.volume, 0.6f);

    music->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(v.volume, 0.3f);
    // The backend decides when a voice has ended.
    v.playing = false;
    // The tune is a loop and would never run out by its length, so this false can only come from
    // asking the backend.
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    music->Stop();
    // The second Play starts a new voice with a higher number, and rbegin finds that one rather
    // than the voice ended by hand.
    EXPECT_FALSE(backend.voices.rbegin()->second.playing);
}

TEST_F(BackendAudioTest, MutingAChannelTurnsItsVoicesDownAndBackUp) {
    AudioSource* music = MakeSource(AudioChannel::Music, tune, true);
    AudioSource* sfx = MakeSource(AudioChannel::Effects);
    music->SetVolume(0.8f);
    music->Play();
    FakeBackend::Voice& tuneVoice = backend.voices.begin()->second;

    audio.SetChannelMuted(AudioChannel::Music, true);
    // Muting sets the voice's volume to 0 and leaves it running, so the tune goes on from where it
    // has got to when its 0.8 returns.
    EXPECT_FLOAT_EQ(tuneVoice.volume, 0);
    EXPECT_TRUE(music->isPlaying());
    audio.SetChannelMuted(AudioChannel::Music, false);
    EXPECT_FLOAT_EQ(tuneVoice.volume, 0.8f);

    // A muted effect costs no mixer channel, yet is logged and counts as playing for its length.
    audio.SetChannelMuted(AudioChannel::Effects, true);
    sfx->PlayOneShot(pop);
    // The one voice is the tune; the muted pop never reached the backend. Its end therefore has to
    // be timed by the audio system, and 16 frames, 0.267 s, carry it past 0.25 s.
    EXPECT_EQ(backend.voices.size(), 1u);
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_EQ(audio.log().back().clip, "pop");
    engine.RunFrames(16);
    EXPECT_FALSE(sfx->isPlaying());
}
