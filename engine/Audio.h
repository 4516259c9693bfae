// Audio: clips of PCM made in code, and the backend that plays them. The sources, channels,
// one-shots and mute live beside this in the engine; the platform supplies the backend.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved when channels > 1
    float length() const {
        return samples.empty() ? 0.0f : float(samples.size()) / float(channels) / float(sampleRate);
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// What a platform provides to make sound. Voices are numbered from 1; 0 means "not playing".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

class AudioSystem {
public:
    void SetBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

private:
    AudioBackend* backend_ = nullptr;
};

}  // namespace engine
