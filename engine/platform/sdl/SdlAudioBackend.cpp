#include "engine/platform/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// ALSA prints a page of diagnostics on a machine without a sound card before SDL reports the
// failure; the one line we log says the same, so stderr is muted while the device opens.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    std::string why;
    // The device opens paused, so the callback's owner can be made first and handed to it.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            SDL_AudioSpec want{};
            want.freq = kRate;
            want.format = AUDIO_S16SYS;
            want.channels = kChannels;
            want.samples = 1024;  // 23 ms: short enough for a pop to land with its picture
            want.callback = &SdlAudioBackend::Fill;
            want.userdata = backend.get();
            // No changes allowed: SDL converts to what the hardware wants, the mixer stays at kRate.
            backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (backend->device_ == 0) {
                why = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (backend->device_ == 0) {
        Debug::LogWarning("no audio device (" + why + "): the game runs silent");
        return nullptr;
    }
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::SdlAudioBackend() : mixer_(kRate) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, uint8_t* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t frames = size_t(bytes) / sizeof(int16_t) / kChannels;
    b->block_.resize(frames);
    b->mixer_.Render(b->block_.data(), frames);
    for (size_t i = 0; i < frames; ++i) {
        // The master stage keeps |x| under 1; the clamp only guards the conversion.
        float x = std::clamp(b->block_[i], -1.0f, 32767.0f / 32768.0f);
        auto s = int16_t(x * 32768.0f);
        for (size_t c = 0; c < kChannels; ++c) out[i * kChannels + c] = s;
    }
}

}  // namespace engine
