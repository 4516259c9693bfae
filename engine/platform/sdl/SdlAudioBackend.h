// Sound through an SDL audio device: the engine's Mixer does the mixing and the master stage, and
// the device's callback pulls its blocks on SDL's audio thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Mixer.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (after one log line) when there is none, and the game runs silent.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    int Play(const AudioClipRef& clip, const VoiceStart& start) override { return mixer_.Play(clip, start); }
    void Stop(int voice) override { mixer_.Stop(voice); }
    void FadeOut(int voice, float seconds) override { mixer_.FadeOut(voice, seconds); }
    void SetVolume(int voice, float volume) override { mixer_.SetVolume(voice, volume); }
    bool IsPlaying(int voice) const override { return mixer_.IsPlaying(voice); }
    Mixer& mixer() { return mixer_; }

private:
    static constexpr int kRate = 44100;
    static constexpr size_t kChannels = 2;
    SdlAudioBackend();
    static void Fill(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;  // 0: not open
    Mixer mixer_;
    std::vector<float> block_;
};

}  // namespace engine
