#include "engine/Mixer.h"

#include <algorithm>
#include <cmath>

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
    auto at = [&](size_t k) {
        if (k >= n) return 0.0f;
        float s = 0;
        for (int ch = 0; ch < c.channels; ++ch) s += c.samples[k * size_t(c.channels) + size_t(ch)];
        return s / (32768.0f * float(c.channels));
    };
    float x = at(i) + (at(j) - at(i)) * t;
    v.pos += v.step;
    if (v.gain != v.target) {
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.rampStep) : std::max(v.target, v.gain - v.rampStep);
    } else if (v.ending) {
        done = true;
    }
    return x * v.gain;
}

void Mixer::Render(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        bool done = false;
        for (size_t k = 0; k < frames && !done; ++k) out[k] += Next(v, done);
        if (done) v.clip.reset();
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
    // The master stage: a peak limiter that ducks at once and lets go over kReleaseSeconds. The
    // gain plan keeps ordinary play under the ceiling; this only catches the rare pile-up.
    for (size_t k = 0; k < frames; ++k) {
        float a = std::abs(out[k]);
        if (a * limiterGain_ > kCeiling) limiterGain_ = kCeiling / a;
        out[k] *= limiterGain_;
        lowestGain_ = std::min(lowestGain_, limiterGain_);
        limiterGain_ += (1.0f - limiterGain_) * release_;
    }
}

std::vector<float> Mixer::Render(size_t frames) {
    std::vector<float> out(frames);
    Render(out.data(), frames);
    return out;
}

}  // namespace engine
