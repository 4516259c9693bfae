#include "engine/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"

namespace engine {

Mixer::Mixer(int outputRate)
    : rate_(std::max(1, outputRate)), release_(float(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate_)))) {}

Mixer::Voice* Mixer::Find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(int id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::RampTo(Voice& v, float target, float seconds) {
    v.target = target;
    float n = std::max(1.0f, seconds * float(rate_));
    v.rampStep = std::max(std::abs(target - v.gain) / n, 1e-7f);
}

int Mixer::Play(const AudioClipRef& clip, const VoiceStart& start) {
    if (!clip || clip->samples.empty() || clip->channels <= 0 || clip->sampleRate <= 0) return 0;
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        if (!warnedFull_) Debug::LogWarning("audio: every mixer voice is busy; extra sounds are dropped");
        warnedFull_ = true;
        return 0;
    }
    Voice v;
    v.id = nextId_++;
    v.clip = clip;
    v.loop = start.loop;
    v.step = double(std::clamp(start.pitch, 0.125f, 8.0f)) * clip->sampleRate / rate_;
    v.wait = long(std::max(0.0f, start.delay) * float(rate_));
    // Synthesized clips start and end at silence: a one-shot starts at its level, so its attack
    // stays as sharp as it was made; a loop may join mid-way and fades in.
    v.gain = start.loop ? 0.0f : std::clamp(start.volume, 0.0f, 1.0f);
    RampTo(v, std::clamp(start.volume, 0.0f, 1.0f), kRampSeconds);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Stop(int id) {
    FadeOut(id, kRampSeconds);
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->stopped = true;
}

void Mixer::FadeOut(int id, float seconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        if (v->wait > 0) {
            std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
            return;
        }
        v->ending = true;
        RampTo(*v, 0.0f, std::max(seconds, kRampSeconds));
    }
}

void Mixer::SetVolume(int id, float volume) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // A fading voice only goes on down: a mute silences it at once, nothing brings it back.
    if (!v->ending)
        RampTo(*v, std::clamp(volume, 0.0f, 1.0f), kRampSeconds);
    else if (volume <= 0)
        RampTo(*v, 0.0f, kRampSeconds);
}

bool Mixer::IsPlaying(int id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->stopped;
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

float Mixer::TakeLowestLimiterGain() {
    std::lock_guard lock(mutex_);
    float g = lowestGain_;
    lowestGain_ = limiterGain_;
    return g;
}

namespace {

// One frame of a clip as a mono sample: its channels summed in order, over 32768 per channel.
// Channels > 0 fixes the count at compile time (the game's clips are mono or stereo); 0 takes it
// from `channels`.
template <int Channels>
float FrameAt(const int16_t* samples, size_t k, int channels) {
    const int ch = Channels > 0 ? Channels : channels;
    const int16_t* frame = samples + k * size_t(ch);
    // The sum starts at the first channel: 0 + x is x for a float made from an integer.
    float s = frame[0];
    for (int c = 1; c < ch; ++c) s += frame[c];
    return s / (32768.0f * float(ch));
}

}  // namespace

float Mixer::Next(Voice& v, bool& done) {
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
        v.pos = std::fmod(v.pos, double(n));
    }
    size_t i = size_t(v.pos);
    float t = float(v.pos - double(i));
    size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : n);
    auto at = [&](size_t k) { return k < n ? FrameAt<0>(c.samples.data(), k, c.channels) : 0.0f; };
    float x = at(i) + (at(j) - at(i)) * t;
    v.pos += v.step;
    if (v.gain != v.target) {
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.rampStep) : std::max(v.target, v.gain - v.rampStep);
    } else if (v.ending) {
        done = true;
    }
    return x * v.gain;
}

template <int Channels, int Ramp>
size_t Mixer::Run(Voice& v, double last, float* out, size_t k, size_t end) {
    // In locals: `out` may alias the voice's floats, which would have them stored every sample.
    const int16_t* samples = v.clip->samples.data();
    const int channels = v.clip->channels;
    const double step = v.step;
    const float target = v.target, rampStep = v.rampStep;
    double pos = v.pos;
    float gain = v.gain;
    while (k < end && pos < last) {
        // 0 <= pos < 2^53: the signed conversions give the same values as size_t's, in fewer steps.
        int64_t i = int64_t(pos);
        float t = float(pos - double(i));
        float a = FrameAt<Channels>(samples, size_t(i), channels);
        float x = a + (FrameAt<Channels>(samples, size_t(i) + 1, channels) - a) * t;
        pos += step;
        if constexpr (Ramp > 0) gain = std::min(target, gain + rampStep);
        if constexpr (Ramp < 0) gain = std::max(target, gain - rampStep);
        out[k++] += x * gain;
        if constexpr (Ramp != 0)
            if (gain == target) break;
    }
    v.pos = pos;
    v.gain = gain;
    return k;
}

template <int Channels>
size_t Mixer::WholeFrames(Voice& v, double last, float* out, size_t k, size_t end) {
    // pos stays on whole frames, so every t is 0, and a + (b - a) * 0 is a (b - a is finite and a
    // is never -0): each sample is a frame times the gain. Adding 1 to a whole number under 2^53
    // is exact, so pos moves m steps at once as far as one by one.
    const int16_t* samples = v.clip->samples.data() + size_t(v.pos) * size_t(Channels);
    const float gain = v.gain;
    const size_t m = std::min(end - k, size_t(last - v.pos));
    float* o = out + k;
    size_t j = 0;
    // In eights, a count the compiler can lay out in vector registers.
    for (; j + 8 <= m; j += 8)
        for (size_t q = j; q < j + 8; ++q) o[q] += FrameAt<Channels>(samples, q, Channels) * gain;
    for (; j < m; ++j) o[j] += FrameAt<Channels>(samples, j, Channels) * gain;
    v.pos += double(m);
    return k + m;
}

template <int Channels>
size_t Mixer::Run(Voice& v, double last, float* out, size_t k, size_t end) {
    if (v.gain == v.target) {
        if constexpr (Channels > 0)
            if (v.step == 1.0 && v.pos == double(int64_t(v.pos))) return WholeFrames<Channels>(v, last, out, k, end);
        return Run<Channels, 0>(v, last, out, k, end);
    }
    if (v.gain < v.target) return Run<Channels, 1>(v, last, out, k, end);
    return Run<Channels, -1>(v, last, out, k, end);
}

bool Mixer::RenderVoice(Voice& v, float* out, size_t frames) {
    // A waiting sample adds 0, and a sum that starts at +0 is never -0: skipping it changes nothing.
    size_t k = 0;
    if (v.wait > 0) {
        k = v.wait < long(frames) ? size_t(v.wait) : frames;
        v.wait -= long(k);
    }
    const int channels = v.clip->channels;
    // Frames i and i + 1 are both in the clip while pos < last.
    const double last = double(v.clip->samples.size() / size_t(channels)) - 1;
    bool done = false;
    while (k < frames) {
        // The edges go through Next: the last frame (it interpolates towards the loop's start
        // or silence), the end of a one-shot, a loop's wrap, and a fade's final sample.
        if (!(v.pos < last) || (v.ending && v.gain == v.target)) {
            out[k++] += Next(v, done);
            if (done) return true;
            continue;
        }
        if (channels == 1)
            k = Run<1>(v, last, out, k, frames);
        else if (channels == 2)
            k = Run<2>(v, last, out, k, frames);
        else
            k = Run<0>(v, last, out, k, frames);
    }
    return false;
}

void Mixer::Render(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_)
        if (RenderVoice(v, out, frames)) v.clip.reset();
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
    // The master stage: a peak limiter that ducks at once and lets go over kReleaseSeconds. The
    // gain plan keeps ordinary play under the ceiling; this only catches the rare pile-up.
    // Sample by sample it ducks, scales, notes the lowest gain and releases. Once a release step
    // leaves the gain where it was (at 1, or close enough under it that the step rounds away),
    // the gain holds, and is already in lowestGain_, until a sample would go over the ceiling: that
    // stretch only scales.
    float gain = limiterGain_, lowest = lowestGain_;
    size_t k = 0;
    while (k < frames) {
        bool settled = false;
        while (k < frames && !settled) {
            float a = std::abs(out[k]);
            if (a * gain > kCeiling) gain = kCeiling / a;
            out[k++] *= gain;
            lowest = std::min(lowest, gain);
            float released = gain + (1.0f - gain) * release_;
            settled = released == gain;
            gain = released;
        }
        if (settled)
            while (k < frames && !(std::abs(out[k]) * gain > kCeiling)) out[k++] *= gain;
    }
    limiterGain_ = gain;
    lowestGain_ = lowest;
}

std::vector<float> Mixer::Render(size_t frames) {
    std::vector<float> out(frames);
    Render(out.data(), frames);
    return out;
}

}  // namespace engine
