// The mixer and its master stage, and the voice rules of the audio system that feed it: a pile-up
// never reaches full scale, ordinary sound passes untouched, voices of one clip are limited and
// staggered, a replaced music track fades out while a mute silences it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioMeter.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Mixer.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
using engine::kPiDouble;

AudioClipRef Sine(const std::string& name, float seconds, float freq, float peak) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(size_t(seconds * kRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = int16_t(std::lround(peak * 32767 * std::sin(2 * kPiDouble * freq * double(i) / kRate)));
    return c;
}

// The level of a stretch of output, as RMS.
float Rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return float(std::sqrt(sum / double(to - from)));
}

float LargestStep(const std::vector<float>& x) {
    float most = 0;
    for (size_t i = 1; i < x.size(); ++i) most = std::max(most, std::abs(x[i] - x[i - 1]));
    return most;
}

}  // namespace

TEST(Mixer, APileUpStaysUnderTheCeilingAndTheLimiterLetsGoAfterIt) {
    Mixer mixer(kRate);
    AudioClipRef loud = Sine("loud", 0.3f, 200, 0.8f);  // 10 ms apart: in phase
    AudioClipRef quiet = Sine("quiet", 1.0f, 440, 0.25f);
    for (int i = 0; i < 8; ++i) mixer.Play(loud, {.delay = 0.01f * float(i)});
    mixer.Play(quiet, {});
    std::vector<float> out = mixer.Render(size_t(kRate));
    EXPECT_LE(AudioMeter::Peak(out), Mixer::kCeiling + 1e-6f);
    EXPECT_LT(mixer.TakeLowestLimiterGain(), 0.3f) << "eight voices at 0.8 must have been held down";

    // Half a second after the pile-up the quiet tone is back at its own level.
    float tail = Rms(out, size_t(0.8 * kRate), size_t(kRate));
    EXPECT_NEAR(tail, 0.25f / std::sqrt(2.0f), 0.01f);
}

TEST(Mixer, OrdinarySoundPassesUntouched) {
    Mixer mixer(kRate);
    AudioClipRef tone = Sine("tone", 0.5f, 330, 0.5f);
    mixer.Play(tone, {.volume = 0.6f});
    std::vector<float> out = mixer.Render(size_t(0.5 * kRate));
    EXPECT_FLOAT_EQ(mixer.TakeLowestLimiterGain(), 1.0f);
    std::vector<float> clip = AudioMeter::ToFloat(*tone);
    for (size_t i = 0; i < out.size(); i += 97) ASSERT_NEAR(out[i], 0.6f * clip[i], 1e-5f) << i;
}

TEST(Mixer, PitchDelayAndEndOfAVoice) {
    struct Case {
        float pitch, delay;
        float endsAt;  // seconds
    };
    const Case cases[] = {{1, 0, 0.2f}, {2, 0, 0.1f}, {0.5f, 0, 0.4f}, {1, 0.15f, 0.35f}};
    AudioClipRef tone = Sine("tone", 0.2f, 500, 0.5f);
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        int v = mixer.Play(tone, {.pitch = c.pitch, .delay = c.delay});
        EXPECT_TRUE(mixer.IsPlaying(v)) << "a delayed voice counts as playing";
        std::vector<float> out = mixer.Render(size_t(0.5 * kRate));
        EXPECT_FALSE(mixer.IsPlaying(v));
        size_t last = 0, first = out.size();
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) > 1e-3f) first = std::min(first, i), last = i;
        EXPECT_NEAR(double(first) / kRate, c.delay, 0.002) << "pitch " << c.pitch;
        EXPECT_NEAR(double(last) / kRate, c.endsAt, 0.002) << "pitch " << c.pitch;
    }
}

TEST(Mixer, StopsAndVolumeChangesRampInsteadOfClicking) {
    Mixer mixer(kRate);
    AudioClipRef hum = Sine("hum", 2.0f, 100, 0.8f);  // 100 Hz moves at most 0.011 a sample
    int v = mixer.Play(hum, {.loop = true});
    std::vector<float> out = mixer.Render(size_t(0.1 * kRate));
    mixer.SetVolume(v, 0.1f);
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    mixer.SetVolume(v, 1.0f);
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v)) << "a stopped voice is over at once";
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    EXPECT_LT(LargestStep(out), 0.02f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

// An engine whose sound goes through a real mixer, rendered frame by frame as a device would.
class MixedAudioTest : public ::testing::Test {
protected:
    class Platform : public HeadlessPlatform {
    public:
        explicit Platform(Mixer* m) : mixer_(m) {}
        AudioBackend* audio() override { return mixer_; }

    private:
        Mixer* mixer_;
    };
    Mixer mixer{kRate};
    Engine engine{std::make_unique<Platform>(&mixer)};
    AudioSystem& audio = engine.audio();
    std::vector<float> out;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrames(1);
            AudioMeter::MixInto(out, mixer.Render(kRate / 60), out.size());
        }
    }
    float LevelAt(float seconds) {
        size_t at = size_t(seconds * kRate);
        size_t to = at + kRate / 100;
        EXPECT_LE(to, out.size()) << "a level past the output rendered so far";
        to = std::min(to, out.size());
        return at < to ? Rms(out, at, to) : 0.0f;
    }
};

TEST_F(MixedAudioTest, VoicesOfOneClipAreLimitedAndStaggered) {
    auto pop = std::const_pointer_cast<AudioClip>(Sine("pop", 0.12f, 900, 0.5f));
    pop->maxVoices = 3;
    pop->stagger = 0.04f;
    AudioSource* sfx = GameObject::Create("sfx")->AddComponent<AudioSource>();
    for (int i = 0; i < 5; ++i) sfx->PlayOneShot(pop);

    const std::vector<AudioPlay>& log = audio.log();
    ASSERT_EQ(log.size(), 5u);
    const double t0 = log[0].time;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(log[i].time - t0, 0.04 * i, 1e-6) << i;
        EXPECT_TRUE(log[i].audible) << i;
    }
    EXPECT_FALSE(log[4].audible) << "a hit staggered past a full row of voices is left out";
    EXPECT_LE(audio.ActiveVoiceCount(), 3);
    EXPECT_LE(mixer.voiceCount(), 4u) << "the stolen voice only ramps down";

    // The fourth took the first one's place: three hits sound at 0.1 s, not four.
    Frames(6);
    EXPECT_LE(AudioMeter::Peak(out), 3 * 0.5f + 0.01f);
}

TEST_F(MixedAudioTest, AReplacedTrackFadesOutAndAMuteIsAtOnce) {
    AudioClipRef menu = Sine("menu", 3.0f, 200, 0.5f), game = Sine("game", 3.0f, 300, 0.5f);
    AudioSource* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->channel = AudioChannel::Music;
    music->loop = true;
    music->fadeOnChange = 0.3f;
    music->clip = menu;
    music->Play();
    Frames(30);
    const float full = LevelAt(0.4f);
    ASSERT_GT(full, 0.3f);

    music->clip = game;
    music->PlayDelayed(1.0f);  // at 0.5 s
    Frames(90);                // to 2 s
    EXPECT_GT(LevelAt(0.55f), 0.6f * full) << "no dead stop";
    EXPECT_LT(LevelAt(0.70f), 0.5f * full);
    EXPECT_LT(LevelAt(0.85f), 0.01f) << "faded out by 0.3 s";
    EXPECT_LT(LevelAt(1.3f), 0.01f) << "the new track waits its second";
    EXPECT_NEAR(LevelAt(1.7f), full, 0.02f);

    // Another change, then the switch goes off in the middle of the fade: silence at once.
    music->clip = menu;
    music->Play();  // at 2 s
    Frames(6);
    audio.SetChannelMuted(AudioChannel::Music, true);
    Frames(3);
    EXPECT_LT(LevelAt(2.125f), 0.005f);
    EXPECT_TRUE(music->isPlaying()) << "muted, not stopped";
}
