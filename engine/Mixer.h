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
    // One output sample of a voice by the full rules: its wait, the end of a one-shot, a loop's
    // wrap, the interpolation from the clip's last frame, the gain ramp, the end of a fade.
    float Next(Voice& v, bool& done);
    // Adds a voice's next `frames` samples to out; true when it has ended. Between the edges
    // that Next handles, a voice plays in runs (Run) that take the same float steps per sample in
    // the same order, so the output is the same to the bit as Next's sample by sample.
    bool RenderVoice(Voice& v, float* out, size_t frames);
    // Adds samples out[k, end) of a voice that is not at an edge while pos < last, and stops on
    // the sample where its gain ramp arrives; returns where it stopped. Channels: the clip's (1 or
    // 2), or 0 for any count. Ramp: 0 for a steady gain (of a voice that is not ending), 1 or -1 for
    // one ramping up or down. The overload without Ramp picks the loop from the voice.
    template <int Channels, int Ramp>
    static size_t Run(Voice& v, double last, float* out, size_t k, size_t end);
    template <int Channels>
    static size_t Run(Voice& v, double last, float* out, size_t k, size_t end);
    // Run's steady case for a step of 1 and a pos on a whole frame (a clip at the output's rate,
    // played at its own pitch, as the music is): the frames themselves, scaled, in vector steps.
    template <int Channels>
    static size_t WholeFrames(Voice& v, double last, float* out, size_t k, size_t end);

    int rate_;
    mutable std::mutex mutex_;  // the audio thread renders while the game thread plays and stops
    std::vector<Voice> voices_;
    float limiterGain_ = 1, lowestGain_ = 1, release_;
    int nextId_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
