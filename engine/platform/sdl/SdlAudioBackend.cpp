#include "engine/platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace {
constexpr int kMixerChannels = 32;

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
    bool opened = false;
    std::string why;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            opened = true;
        }
    }
    if (!opened) {
        Debug::LogWarning("no audio device (" + why + "): the game runs silent");
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kMixerChannels);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(rate, format, channels));
}

SdlAudioBackend::SdlAudioBackend(int rate, unsigned short format, int channels)
    : rate_(rate), format_(format), channels_(channels), channelVoice_(kMixerChannels, 0) {}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    auto& slot = chunks_[&clip];
    if (slot && slot->samples == clip.samples.data() && slot->sampleCount == clip.samples.size()) return slot->chunk;
    if (slot) {
        for (int ch = 0; ch < kMixerChannels; ++ch)
            if (Mix_GetChunk(ch) == slot->chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(slot->chunk);
        slot.reset();
    }
    if (clip.samples.empty() || clip.channels <= 0 || clip.sampleRate <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                          static_cast<Uint8>(channels_), rate_) < 0) {
        Debug::LogError("audio clip \"" + clip.name + "\": cannot convert: " + SDL_GetError());
        return nullptr;
    }
    auto c = std::make_unique<Converted>();
    size_t inBytes = clip.samples.size() * sizeof(int16_t);
    cvt.len = static_cast<int>(inBytes);
    c->bytes.resize(inBytes * std::max(1, cvt.len_mult));
    std::memcpy(c->bytes.data(), clip.samples.data(), inBytes);
    if (cvt.needed) {
        cvt.buf = c->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogError("audio clip \"" + clip.name + "\": cannot convert: " + SDL_GetError());
            return nullptr;
        }
        c->bytes.resize(cvt.len_cvt);
    }
    c->chunk = Mix_QuickLoad_RAW(c->bytes.data(), static_cast<Uint32>(c->bytes.size()));
    if (!c->chunk) return nullptr;
    c->samples = clip.samples.data();
    c->sampleCount = clip.samples.size();
    slot = std::move(c);
    return slot->chunk;
}

int SdlAudioBackend::Play(const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kMixerChannels) {
        if (!warnedFull_) Debug::LogWarning("audio: every mixer channel is busy; extra sounds are dropped");
        warnedFull_ = true;
        return 0;
    }
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    int voice = nextVoice_++;
    channelVoice_[ch] = voice;
    return voice;
}

int SdlAudioBackend::ChannelOf(int voice) const {
    if (voice <= 0) return -1;
    for (int ch = 0; ch < kMixerChannels; ++ch)
        if (channelVoice_[ch] == voice) return ch;
    return -1;
}

void SdlAudioBackend::Stop(int voice) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[ch] = 0;
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::IsPlaying(int voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace engine
