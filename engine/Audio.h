// Audio: clips, sources on a music and an effects channel, one-shots. (Being filled in.)
#pragma once

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};

class AudioSystem {
public:
    void SetBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

private:
    AudioBackend* backend_ = nullptr;
};

}  // namespace engine
