// The mixer and its master stage, and the voice rules of the audio system that feed it: a pile-up
// never reaches full scale, ordinary sound passes untouched, voices of one clip are limited and
// staggered, a replaced music track fades out while a mute silences it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CaseNames.h"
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

// Divides evenly by both 60 and 100, so the fixture below gets 735 samples a frame and 441 samples
// per 10 ms, with nothing lost to rounding.
constexpr int kRate = 44100;
using engine::kPiDouble;

// Builds a clip with the default channel count and sample rate of AudioClip. The sine starts at
// phase zero, so a voice comes in without a jump. Keep peak within 0 to 1: it is scaled by 32767,
// and a larger value would not fit the 16-bit sample.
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
    // Summed in double, because thousands of small squares added in float would lose their low
    // digits. The range must not be empty, since the mean divides by to - from; LevelAt checks
    // this before it calls.
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return float(std::sqrt(sum / double(to - from)));
}

// The measure of a click: the biggest jump between two neighbouring samples. An output of no
// samples or one gives 0.
float LargestStep(const std::vector<float>& x) {
    float most = 0;
    for (size_t i = 1; i < x.size(); ++i) most = std::max(most, std::abs(x[i] - x[i - 1]));
    return most;
}

}  // namespace

// At 200 Hz a period is 5 ms, so voices 10 ms apart line up crest on crest. Together they reach
// about 8 * 0.8 = 6.4, several times full scale, and the limiter has to pull its gain down to the
// ceiling divided by that.
TEST(Mixer, APileUpStaysUnderTheCeilingAndTheLimiterLetsGoAfterIt) {
    Mixer mixer(kRate);
    AudioClipRef loud = Sine("loud", 0.3f, 200, 0.8f);  // 10 ms apart: in phase
    AudioClipRef quiet = Sine("quiet", 1.0f, 440, 0.25f);
    // The delays run from 0 to 0.07 s, so all eight sound together from 0.07 to 0.3 s and the last
    // one ends at 0.37 s. From then on the quiet tone is alone.
    for (int i = 0; i < 8; ++i) mixer.Play(loud, {.delay = 0.01f * float(i)});
    mixer.Play(quiet, {});
    std::vector<float> out = mixer.Render(size_t(kRate));
    EXPECT_LE(AudioMeter::Peak(out), Mixer::kCeiling + 1e-6f);
    EXPECT_LT(mixer.TakeLowestLimiterGain(), 0.3f) << "eight voices at 0.8 must have been held down";

    // Half a second after the pile-up the quiet tone is back at its own level.
    float tail = Rms(out, size_t(0.8 * kRate), size_t(kRate));
    // The RMS of a sine is its peak over the square root of 2, here about 0.177. A limiter that
    // let go too slowly would leave the tail below that.
    EXPECT_NEAR(tail, 0.25f / std::sqrt(2.0f), 0.01f);
}

// The tone peaks at 0.5 * 0.6 = 0.3, well inside the ceiling, so the limiter's gain has to stay at
// exactly 1.
TEST(Mixer, OrdinarySoundPassesUntouched) {
    Mixer mixer(kRate);
    AudioClipRef tone = Sine("tone", 0.5f, 330, 0.5f);
    mixer.Play(tone, {.volume = 0.6f});
    std::vector<float> out = mixer.Render(size_t(0.5 * kRate));
    EXPECT_FLOAT_EQ(mixer.TakeLowestLimiterGain(), 1.0f);
    std::vector<float> clip = AudioMeter::ToFloat(*tone);
    // A one-shot starts at its full volume with no ramp in, so the comparison can begin at sample
    // 0. Steps of 97 keep it short and fall on different phases of the tone, whose period is about
    // 133.6 samples.
    for (size_t i = 0; i < out.size(); i += 97) ASSERT_NEAR(out[i], 0.6f * clip[i], 1e-5f) << i;
}

TEST(Mixer, PitchDelayAndEndOfAVoice) {
    struct Case {
        float pitch, delay;
        float endsAt;  // seconds
    };
    // The end is the delay plus 0.2 s divided by the pitch: 0.2 / 2 = 0.1, 0.2 / 0.5 = 0.4, and
    // 0.15 + 0.2 = 0.35.
    const Case cases[] = {{1, 0, 0.2f}, {2, 0, 0.1f}, {0.5f, 0, 0.4f}, {1, 0.15f, 0.35f}};
    AudioClipRef tone = Sine("tone", 0.2f, 500, 0.5f);
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        int v = mixer.Play(tone, {.pitch = c.pitch, .delay = c.delay});
        EXPECT_TRUE(mixer.IsPlaying(v)) << "a delayed voice counts as playing";
        std::vector<float> out = mixer.Render(size_t(0.5 * kRate));
        EXPECT_FALSE(mixer.IsPlaying(v));
        // Starting values from the wrong ends: if nothing sounds, first stays at 0.5 s and last at
        // 0, and the checks below fail.
        size_t last = 0, first = out.size();
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) > 1e-3f) first = std::min(first, i), last = i;
        // The sine begins and ends near zero, below the threshold of the search, so the audible
        // edges lie a little inside the true ones. The 2 ms allow for that.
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
    // The new block goes in at the current end of out, so the jumps across block borders, where a
    // volume change takes hold, are measured too.
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    mixer.SetVolume(v, 1.0f);
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    mixer.Stop(v);
    // Asked before the next render: the voice no longer counts as playing although its ramp down
    // is still to be heard. Its slot is given back once that ramp has been rendered, which the
    // voice count at the end checks.
    EXPECT_FALSE(mixer.IsPlaying(v)) << "a stopped voice is over at once";
    AudioMeter::MixInto(out, mixer.Render(size_t(0.1 * kRate)), out.size());
    // The limit leaves room for the hum's own 0.011 a sample plus the share of the ramp. A volume
    // set in one step could jump by up to 0.9 * 0.8 = 0.72.
    EXPECT_LT(LargestStep(out), 0.02f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

// The mixer's output, held to the bit: a plain mixer that takes every sample through the rules
// one at a time, set up and rendered side by side with the real one. The clips are made of
// integers, so every value in them is the same on every platform.
namespace {

// Full-scale noise, every channel its own, from a fixed seed.
AudioClipRef Noise(const std::string& name, size_t frames, int channels = 1, int sampleRate = kRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->channels = channels;
    c->sampleRate = sampleRate;
    c->samples.resize(frames * size_t(channels));
    // Length and channel count go into the seed, the name and the rate do not: two clips of equal
    // shape hold the same samples. The state must not be zero, because the shifts and xors below
    // would then give zero for ever.
    uint32_t x = 2463534242u + uint32_t(frames * 7 + size_t(channels));
    for (int16_t& s : c->samples) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // The upper 16 bits run from 0 to 65535; taking off 32768 maps them onto the whole int16
        // range, -32768 to 32767.
        s = int16_t(int32_t(x >> 16) - 32768);
    }
    return c;
}

// The rules, sample by sample: what Mixer::Render must give.
class PlainMixer {
public:
    // The release is exponential: each sample closes the fraction release_ of the gap to 1, so
    // after kReleaseSeconds the gap has shrunk to 1/e. It is worked out in double and then
    // narrowed, and the real mixer has to arrive at the same float for the bits to agree.
    explicit PlainMixer(int rate)
        : rate_(rate), release_(float(1.0 - std::exp(-1.0 / (Mixer::kReleaseSeconds * rate)))) {}

    int Play(const AudioClipRef& clip, const VoiceStart& start) {
        // 0 means no voice was free. Ids count up from 1, so 0 never names a voice, and Stop,
        // FadeOut or SetVolume with it find nothing and do nothing.
        if (voices_.size() >= Mixer::kMaxVoices) return 0;
        Voice v;
        v.id = nextId_++;
        v.clip = clip;
        v.loop = start.loop;
        // Clip frames per output sample, after the pitch is held to 0.125 to 8. A 22050 Hz clip at
        // pitch 1 in a 48000 Hz output moves on by 0.459375 frames a sample.
        v.step = double(std::clamp(start.pitch, 0.125f, 8.0f)) * clip->sampleRate / rate_;
        // The delay becomes whole samples, cut off and not rounded: 0.011 s at 44100 is 485.1, so
        // the voice waits 485. A negative delay counts as none.
        v.wait = long(std::max(0.0f, start.delay) * float(rate_));
        // A loop comes in from silence over the ramp, while a one-shot starts at its volume so
        // that its attack is not softened. For the one-shot the ramp on the next line has nothing
        // left to do.
        v.gain = start.loop ? 0.0f : std::clamp(start.volume, 0.0f, 1.0f);
        RampTo(v, std::clamp(start.volume, 0.0f, 1.0f), Mixer::kRampSeconds);
        voices_.push_back(v);
        return v.id;
    }
    void Stop(int id) { FadeOut(id, Mixer::kRampSeconds); }
    void FadeOut(int id, float seconds) {
        Voice* v = Find(id);
        if (!v) return;
        // A voice still waiting has made no sound, so it is dropped with no ramp. The erase leaves
        // v dangling, hence the return straight after it.
        if (v->wait > 0) {
            std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
            return;
        }
        v->ending = true;
        // A shorter fade is stretched to kRampSeconds, so that even a fade of 0 s does not click.
        RampTo(*v, 0.0f, std::max(seconds, Mixer::kRampSeconds));
    }
    void SetVolume(int id, float volume) {
        Voice* v = Find(id);
        if (!v) return;
        // A voice on its way out ignores new volumes, or a late SetVolume would bring it back. A
        // volume of 0 is let through, as it swaps a long fade for the short ramp.
        if (!v->ending)
            RampTo(*v, std::clamp(volume, 0.0f, 1.0f), Mixer::kRampSeconds);
        else if (volume <= 0)
            RampTo(*v, 0.0f, Mixer::kRampSeconds);
    }
    size_t voiceCount() const { return voices_.size(); }
    float TakeLowestLimiterGain() {
        float g = lowestGain_;
        // The next stretch starts from the gain the limiter has now, not from 1. A limiter still
        // letting go therefore shows up in the next reading even if no new peak comes.
        lowestGain_ = limiterGain_;
        return g;
    }

    std::vector<float> Render(size_t frames) {
        std::vector<float> out(frames, 0.0f);
        // Voices are added in the order they were played. Float sums depend on their order, so a
        // different one could change the last bits of the output.
        for (Voice& v : voices_) {
            bool done = false;
            for (size_t k = 0; k < frames && !done; ++k) out[k] += Next(v, done);
            // A finished voice is marked by dropping its clip and erased after the loop, because
            // erasing here would upset the iteration. It has left the count by the time Render
            // returns.
            if (done) v.clip.reset();
        }
        std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
        for (float& y : out) {
            float a = std::abs(y);
            // The attack is immediate: the very sample that would pass the ceiling sets the gain
            // that puts it on the ceiling. The release comes after the sample is scaled and its
            // gain recorded, so it first acts on the next one.
            if (a * limiterGain_ > Mixer::kCeiling) limiterGain_ = Mixer::kCeiling / a;
            y *= limiterGain_;
            lowestGain_ = std::min(lowestGain_, limiterGain_);
            limiterGain_ += (1.0f - limiterGain_) * release_;
        }
        return out;
    }

private:
    struct Voice {
        int id = 0;
        AudioClipRef clip;
        bool loop = false;
        // Both are in frames of the clip, not in output samples. They are doubles because the
        // rounding of each addition builds up over a long loop.
        double pos = 0, step = 1;
        long wait = 0;
        float gain = 0, target = 1, rampStep = 0;
        bool ending = false;
    };
    Voice* Find(int id) {
        for (Voice& v : voices_)
            if (v.id == id) return &v;
        return nullptr;
    }
    // A linear ramp with a fixed step per sample: from 1 to 0 in 0.3 s at 44100 is 13230 samples,
    // about 0.0000756 each. A ramp takes at least one sample, and the small floor keeps the step
    // above zero when target and gain are nearly equal.
    void RampTo(Voice& v, float target, float seconds) {
        v.target = target;
        float n = std::max(1.0f, seconds * float(rate_));
        v.rampStep = std::max(std::abs(target - v.gain) / n, 1e-7f);
    }
    // Gives one output sample and moves the voice on by one. It sets done when a one-shot has run
    // past its last frame or a fade has reached its target; that sample adds nothing to the mix.
    float Next(Voice& v, bool& done) {
        if (v.wait > 0) {
            --v.wait;
            return 0;
        }
        const AudioClip& c = *v.clip;
        const size_t n = c.samples.size() / size_t(c.channels);
        if (v.pos >= double(n)) {
            if (!v.loop) {
                done = true;
                return 0;
            }
            // A remainder and not one subtraction, since a step can be longer than the loop: with
            // 7 frames and a step of 8, position 8 becomes 1.
            v.pos = std::fmod(v.pos, double(n));
        }
        size_t i = size_t(v.pos);
        float t = float(v.pos - double(i));
        // Past the last frame a loop blends towards its first one. A one-shot gets index n, which
        // reads as silence, so its last frame slides to zero.
        size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : n);
        auto at = [&](size_t k) {
            if (k >= n) return 0.0f;
            float s = 0;
            for (int ch = 0; ch < c.channels; ++ch) s += c.samples[k * size_t(c.channels) + size_t(ch)];
            // Channels are averaged into one, so a clip with more channels is not louder. Dividing
            // by 32768 keeps the most negative sample at exactly -1.
            return s / (32768.0f * float(c.channels));
        };
        float x = at(i) + (at(j) - at(i)) * t;
        v.pos += v.step;
        // The gain moves before it is used, so the first sample after a change is already one step
        // along. Clamping to the target makes the two exactly equal in the end, and this
        // comparison and the end of a fade rely on that.
        if (v.gain != v.target)
            v.gain =
                v.gain < v.target ? std::min(v.target, v.gain + v.rampStep) : std::max(v.target, v.gain - v.rampStep);
        else if (v.ending)
            done = true;
        return x * v.gain;
    }

    int rate_;
    float release_;
    std::vector<Voice> voices_;
    float limiterGain_ = 1, lowestGain_ = 1;
    int nextId_ = 1;
};

// What happens to the voices, at a sample: it takes effect on the first block from there on.
struct MixAction {
    size_t at;
    enum { Play, Stop, FadeOut, SetVolume } what;
    int clip = 0;  // Play: index into the case's clips
    VoiceStart start{};
    int voice = 0;    // the others: the n-th voice the case played
    float value = 0;  // FadeOut's seconds, SetVolume's volume
};

MixAction PlayAt(size_t at, int clip, VoiceStart start) {
    return {at, MixAction::Play, clip, start};
}
MixAction StopAt(size_t at, int voice) {
    return {at, MixAction::Stop, 0, {}, voice};
}
MixAction FadeAt(size_t at, int voice, float seconds) {
    return {at, MixAction::FadeOut, 0, {}, voice, seconds};
}
MixAction VolumeAt(size_t at, int voice, float volume) {
    return {at, MixAction::SetVolume, 0, {}, voice, volume};
}

struct MixCase {
    std::string name;
    std::vector<AudioClipRef> clips;
    std::vector<MixAction> actions;  // in order of `at`
    size_t length;                   // samples rendered
    int rate = kRate;
};

AudioClipRef Mono(size_t frames) {
    return Noise("mono", frames);
}
AudioClipRef Stereo(size_t frames) {
    return Noise("stereo", frames, 2);
}

// Positions and sizes are chosen to hit one rule each. A pitch of 0.05 is raised to 0.125, so 300
// frames last 2400 samples; 9 is lowered to 8, so 20000 frames last 2500. Both end inside the 3000
// rendered, which puts the end of the voice under test too.
const MixCase kMixCases[] = {
    {"one-shot at pitch 1 ends mid-block", {Mono(3001)}, {PlayAt(0, 0, {.volume = 0.7f})}, 4000},
    {"one-shot after a delay at pitch 1.37", {Mono(2500)}, {PlayAt(0, 0, {.pitch = 1.37f, .delay = 0.011f})}, 3000},
    {"one-shot at the lowest pitch lingers on its last frame", {Mono(300)}, {PlayAt(0, 0, {.pitch = 0.05f})}, 3000},
    {"one-shot above the highest pitch", {Mono(20000)}, {PlayAt(0, 0, {.pitch = 9.0f})}, 3000},
    {"a delay longer than a block", {Mono(1500)}, {PlayAt(0, 0, {.pitch = 0.9f, .delay = 0.05f})}, 4000},
    {"loop at pitch 1 wraps on its frames", {Mono(100)}, {PlayAt(0, 0, {.loop = true, .volume = 0.8f})}, 3000},
    {"loop at pitch 0.77 wraps between frames",
     {Mono(333)},
     {PlayAt(0, 0, {.loop = true, .volume = 0.8f, .pitch = 0.77f})},
     3000},
    {"loop shorter than its step", {Mono(7)}, {PlayAt(0, 0, {.loop = true, .pitch = 8.0f})}, 2000},
    {"one-frame clips", {Mono(1)}, {PlayAt(0, 0, {.loop = true}), PlayAt(0, 0, {.pitch = 0.3f})}, 600},
    {"stereo loop turned down, up and faded out",
     {Stereo(1700)},
     {PlayAt(0, 0, {.loop = true, .volume = 0.8f, .pitch = 1.2f}), VolumeAt(1500, 0, 0.1f), VolumeAt(2500, 0, 1.0f),
      FadeAt(4000, 0, 0.02f)},
     6000},
    {"stereo one-shot turned up", {Stereo(5000)}, {PlayAt(0, 0, {.volume = 0.3f}), VolumeAt(700, 0, 0.9f)}, 5200},
    {"stopped loop ramps down its last 5 ms", {Mono(900)}, {PlayAt(0, 0, {.loop = true}), StopAt(2000, 0)}, 3000},
    {"a fade during the delay drops the voice",
     {Mono(2000), Mono(5000)},
     {PlayAt(0, 0, {.delay = 0.1f}), PlayAt(0, 1, {.volume = 0.2f, .pitch = 0.9f}), FadeAt(1000, 0, 0.5f)},
     6000},
    {"a fading voice only goes down, and a mute is at once",
     {Mono(10000)},
     {PlayAt(0, 0, {.loop = true, .pitch = 0.6f}), FadeAt(1000, 0, 0.3f), VolumeAt(1500, 0, 0.9f),
      VolumeAt(3000, 0, 0.0f)},
     5000},
    {"a fade of a voice at silence",
     {Mono(4000)},
     {PlayAt(0, 0, {.volume = 0.0f}), PlayAt(0, 0, {.volume = 0.4f, .pitch = 1.25f}), FadeAt(500, 0, 0.01f)},
     3000},
    {"a voice at volume 0 beside one that plays",
     {Mono(4000), Stereo(3000)},
     {PlayAt(0, 0, {.loop = true, .volume = 0.0f, .pitch = 1.1f}), PlayAt(0, 1, {.volume = 0.5f, .pitch = 0.8f})},
     3000},
    {"three-channel clips",
     {Noise("surround", 1200, 3)},
     {PlayAt(0, 0, {}), PlayAt(0, 0, {.loop = true, .volume = 0.6f, .pitch = 0.6f}), FadeAt(2100, 1, 0.01f)},
     3000},
    {"clips at other rates at a 48 kHz output",
     {Noise("low", 2000, 1, 22050), Noise("mid", 3000, 2, 32000)},
     {PlayAt(0, 0, {.loop = true}), PlayAt(10, 1, {.pitch = 1.1f}), StopAt(2500, 0)},
     4000,
     48000},
    // 22050 / 48000 is no short binary fraction: every pos += step rounds, and those roundings
    // add up over a second of a loop.
    {"a long loop whose step rounds",
     {Noise("low", 2000, 1, 22050)},
     {PlayAt(0, 0, {.loop = true, .pitch = 1.37f})},
     48000,
     48000},
    {"a pile-up the limiter holds down, lets go of and meets again",
     {Mono(8000), Stereo(40000)},
     {PlayAt(0, 1, {.loop = true, .volume = 0.3f}), PlayAt(0, 0, {}), PlayAt(0, 0, {.delay = 0.01f}),
      PlayAt(0, 0, {.pitch = 1.5f, .delay = 0.02f}), PlayAt(0, 0, {.pitch = 0.7f, .delay = 0.03f}),
      PlayAt(60000, 0, {}), PlayAt(60000, 0, {.pitch = 2.0f}), PlayAt(60000, 0, {.pitch = 0.5f})},
     size_t(1.6 * kRate)},
    {"many voices come and go",
     {Mono(900), Stereo(2500), Noise("long", 9000)},
     {PlayAt(0, 2, {.loop = true, .volume = 0.2f}), PlayAt(0, 0, {.volume = 0.4f, .pitch = 1.9f}),
      PlayAt(100, 1, {.volume = 0.5f, .pitch = 0.66f, .delay = 0.004f}), PlayAt(900, 0, {.loop = true, .pitch = 1.3f}),
      VolumeAt(1300, 0, 0.9f), StopAt(1800, 3), PlayAt(2000, 1, {.loop = true, .volume = 0.25f}),
      FadeAt(2600, 0, 0.05f), VolumeAt(3100, 4, 0.05f), FadeAt(3500, 4, 0.2f)},
     8000},
};

struct Rendered {
    std::vector<float> out;
    std::vector<int> ids;               // what each Play gave
    std::vector<size_t> voices;         // after each block
    // Bit patterns, so that EXPECT_EQ on the vectors compares the gains exactly.
    std::vector<uint32_t> lowestGains;  // the limiter's lowest gain in each block, as bits
};

// Renders a case in blocks of `block` samples, taking its actions as their blocks come.
template <class M>
Rendered RenderCase(M& mixer, const MixCase& c, size_t block) {
    Rendered r;
    std::vector<int>& ids = r.ids;
    std::vector<float>& out = r.out;
    size_t next = 0;
    while (out.size() < c.length) {
        // An action waits for the first block that starts at or after its sample. One at 1500
        // takes effect at 1500 in blocks of 1, at 1505 in blocks of 7 and at 2048 in blocks of
        // 1024, the same for both mixers.
        for (; next < c.actions.size() && c.actions[next].at <= out.size(); ++next) {
            const MixAction& a = c.actions[next];
            switch (a.what) {
                case MixAction::Play:
                    ids.push_back(mixer.Play(c.clips[size_t(a.clip)], a.start));
                    break;
                case MixAction::Stop:
                    mixer.Stop(ids.at(size_t(a.voice)));
                    break;
                case MixAction::FadeOut:
                    mixer.FadeOut(ids.at(size_t(a.voice)), a.value);
                    break;
                case MixAction::SetVolume:
                    mixer.SetVolume(ids.at(size_t(a.voice)), a.value);
                    break;
            }
        }
        // The last block is cut to what is left: 3000 samples in blocks of 1024 come as 1024, 1024
        // and 952.
        std::vector<float> part = mixer.Render(std::min(block, c.length - out.size()));
        out.insert(out.end(), part.begin(), part.end());
        r.voices.push_back(mixer.voiceCount());
        r.lowestGains.push_back(std::bit_cast<uint32_t>(mixer.TakeLowestLimiterGain()));
    }
    return r;
}

// GoogleTest looks for this function in the type's own namespace when it prints a parameter, so it
// has to stay beside MixCase.
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MixerRendering : public ::testing::TestWithParam<MixCase> {};

}  // namespace

TEST_P(MixerRendering, GivesTheSamplesOfThePlainRulesToTheBit) {
    const MixCase& c = GetParam();
    // Blocks of 1 put every action on its exact sample, 7 makes block borders fall at odd places,
    // and 1024 lets ramps, wraps and endings happen inside one block.
    for (size_t block : {size_t(1), size_t(7), size_t(1024)}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        Mixer mixer(c.rate);
        PlainMixer plain(c.rate);
        Rendered got = RenderCase(mixer, c, block), want = RenderCase(plain, c, block);
        ASSERT_EQ(got.out.size(), want.out.size());
        EXPECT_GT(AudioMeter::Peak(want.out), 0.01f) << "a case that makes no sound shows nothing";
        for (size_t i = 0; i < got.out.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(got.out[i]), std::bit_cast<uint32_t>(want.out[i]))
                << "sample " << i << ": " << got.out[i] << ", the rules give " << want.out[i];
        EXPECT_EQ(got.ids, want.ids);
        EXPECT_EQ(got.voices, want.voices) << "voices end in the same blocks";
        EXPECT_EQ(got.lowestGains, want.lowestGains);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerRendering, ::testing::ValuesIn(kMixCases), casenames::ByName());

// An engine whose sound goes through a real mixer, rendered frame by frame as a device would.
class MixedAudioTest : public ::testing::Test {
protected:
    class Platform : public HeadlessPlatform {
    public:
        explicit Platform(Mixer* m) : mixer_(m) {}
        AudioBackend* audio() override { return mixer_; }

    private:
        // Not owned. The fixture declares its mixer before the engine, so the mixer is built first
        // and destroyed last and the pointer holds for the engine's whole life.
        Mixer* mixer_;
    };
    Mixer mixer{kRate};
    Engine engine{std::make_unique<Platform>(&mixer)};
    AudioSystem& audio = engine.audio();
    std::vector<float> out;

    // The engine steps before its stretch of sound is rendered, so whatever a frame starts is
    // heard from the beginning of that frame's 735 samples.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrames(1);
            AudioMeter::MixInto(out, mixer.Render(kRate / 60), out.size());
        }
    }
    // The RMS of the 10 ms from that moment. The window holds two whole periods at 200 Hz and
    // three at 300 Hz, so the level of the tracks below does not depend on the phase it starts in.
    float LevelAt(float seconds) {
        size_t at = size_t(seconds * kRate);
        size_t to = at + kRate / 100;
        // An ASSERT needs a function that returns void, so the failure is noted here and the range
        // is then cut to what exists.
        EXPECT_LE(to, out.size()) << "a level past the output rendered so far";
        to = std::min(to, out.size());
        return at < to ? Rms(out, at, to) : 0.0f;
    }
};

TEST_F(MixedAudioTest, VoicesOfOneClipAreLimitedAndStaggered) {
    // The limit and the stagger are set on the clip itself, which takes a pointer that may change
    // it. Both have to be in place before the first shot.
    auto pop = std::const_pointer_cast<AudioClip>(Sine("pop", 0.12f, 900, 0.5f));
    pop->maxVoices = 3;
    pop->stagger = 0.04f;
    AudioSource* sfx = GameObject::Create("sfx")->AddComponent<AudioSource>();
    // All five come within one frame, so their start times are the work of the stagger: 0, 0.04,
    // 0.08 and 0.12 s for the four that are heard.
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
    // Three voices that count plus the one that made room, which stays in the mixer until its ramp
    // is rendered. Nothing has been rendered yet at this point.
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
    // The level at full volume, about 0.5 / 1.414 = 0.354, is the yardstick for the fade below.
    const float full = LevelAt(0.4f);
    ASSERT_GT(full, 0.3f);

    music->clip = game;
    music->PlayDelayed(1.0f);  // at 0.5 s
    Frames(90);                // to 2 s
    // The fade runs from 0.5 to 0.8 s. A linear one stands at about 0.83 of full level at 0.55 s
    // and at a third at 0.70 s, which the two limits enclose.
    EXPECT_GT(LevelAt(0.55f), 0.6f * full) << "no dead stop";
    EXPECT_LT(LevelAt(0.70f), 0.5f * full);
    EXPECT_LT(LevelAt(0.85f), 0.01f) << "faded out by 0.3 s";
    EXPECT_LT(LevelAt(1.3f), 0.01f) << "the new track waits its second";
    EXPECT_NEAR(LevelAt(1.7f), full, 0.02f);

    // Another change, then the switch goes off in the middle of the fade: silence at once.
    music->clip = menu;
    music->Play();  // at 2 s
    // Six frames bring the time to 2.1 s, a third of the way into the 0.3 s fade. Without the mute
    // the old track would be heard until 2.3 s, so silence at 2.125 s has to come from the mute.
    Frames(6);
    audio.SetChannelMuted(AudioChannel::Music, true);
    Frames(3);
    EXPECT_LT(LevelAt(2.125f), 0.005f);
    EXPECT_TRUE(music->isPlaying()) << "muted, not stopped";
}
