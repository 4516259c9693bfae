// Sound through SDL2_mixer: each clip's PCM is converted once to the device's format and played
// on a free mixer channel, so one-shots overlap.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (after one log line) when there is none, and the game runs silent.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

private:
    SdlAudioBackend(int rate, unsigned short format, int channels);
    struct Converted {
        std::vector<unsigned char> bytes;
        Mix_Chunk* chunk = nullptr;
        size_t sampleCount = 0;
        const int16_t* samples = nullptr;  // tells a new clip at a reused address from the old one
    };
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int ChannelOf(int voice) const;

    int rate_;
    unsigned short format_;
    int channels_;
    std::map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
    std::vector<int> channelVoice_;  // the voice each mixer channel plays, 0 when free
    int nextVoice_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
