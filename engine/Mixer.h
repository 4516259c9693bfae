// Mixer: the game's own software mixer and its master stage. Voices are summed in float (the bus
// gains are already in each voice's volume, see AudioSystem) and a peak limiter after the sum
// keeps the output under its ceiling, so overlaps never clip the 16-bit output. It is an AudioBackend: the SDL platform
// pulls blocks from it on the audio thread, tests and tools render it offline.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class Mixer : public AudioBackend {
public:
    // The limiter holds every output sample at or under this (-1 dBFS).
    static constexpr float kCeiling = 0.891f;
    // A voice that starts, stops or changes volume ramps over this long instead of clicking.
    static constexpr float kRampSeconds = 0.005f;
    static constexpr float kReleaseSeconds = 0.12f;
    static constexpr size_t kMaxVoices = 48;

    explicit Mixer(int outputRate = 44100);

    int Play(const AudioClipRef& clip, const VoiceStart& start) override;
    void Stop(int voice) override;
    void FadeOut(int voice, float seconds) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

    int outputRate() const { return rate_; }

    // Mixes the next `frames` mono samples and runs them through the limiter.
    void Render(float* out, size_t frames);
    std::vector<float> Render(size_t frames);
    size_t voiceCount() const;
    // The lowest limiter gain since the last call (1: the limiter never had to act).
    float TakeLowestLimiterGain();

private:
    struct Voice {
        int id = 0;
        AudioClipRef clip;
        bool loop = false;
        double pos = 0;   // in the clip's samples
        double step = 1;  // clip samples per output sample
        long wait = 0;    // output samples before it starts
        float gain = 0, target = 1, rampStep = 0;
        bool ending = false;   // removed once its gain reaches 0
        bool stopped = false;  // no longer counts as playing, though its last 5 ms still ramp down
    };
    Voice* Find(int id);
    const Voice* Find(int id) const;
    void RampTo(Voice& v, float target, float seconds);
    float Next(Voice& v, bool& done);

    int rate_;
    mutable std::mutex mutex_;  // the audio thread renders while the game thread plays and stops
    std::vector<Voice> voices_;
    float limiterGain_ = 1, lowestGain_ = 1, release_;
    int nextId_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
