#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

AudioSystem::~AudioSystem() {
    if (!backend_) return;
    for (const Voice& v : voices_)
        if (v.backendVoice) backend_->Stop(v.backendVoice);
}

double AudioSystem::Now() {
    // Sound goes on through a paused game (time scale 0), so it follows the unscaled clock.
    return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
}

float AudioSystem::Effective(const Voice& v) const {
    return v.sourceMuted || muted_[Index(v.channel)] ? 0.0f : std::clamp(v.volume, 0.0f, 1.0f);
}

AudioSystem::Voice* AudioSystem::Find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioSystem::Finished(const Voice& v) const {
    if (v.backendVoice && backend_) return !backend_->IsPlaying(v.backendVoice);
    if (v.loop) return false;
    return Now() >= v.start + double(v.clip->length());
}

void AudioSystem::Prune() {
    std::erase_if(voices_, [this](const Voice& v) { return Finished(v); });
}

int AudioSystem::Start(AudioClipRef clip, AudioChannel channel, bool loop, float volume, bool sourceMuted, bool oneShot) {
    if (!clip) return 0;
    Prune();
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.channel = channel;
    v.loop = loop;
    v.volume = volume;
    v.sourceMuted = sourceMuted;
    v.start = Now();
    float eff = Effective(v);
    // A silent one-shot need not take a mixer channel; a silent loop does, to be heard once unmuted.
    if (backend_ && (eff > 0 || loop)) v.backendVoice = backend_->Play(*v.clip, loop, eff);
    // A long run keeps only the recent past: tests look at what just played.
    if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
    log_.push_back({v.clip->name, channel, loop, oneShot, volume, eff > 0, v.start});
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::Stop(int id) {
    Voice* v = Find(id);
    if (!v) return;
    if (v->backendVoice && backend_) backend_->Stop(v->backendVoice);
    std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
}

bool AudioSystem::IsPlaying(int id) {
    Voice* v = Find(id);
    return v && !Finished(*v);
}

void AudioSystem::Apply(Voice& v, float before) {
    float after = Effective(v);
    if (v.backendVoice && backend_ && after != before) backend_->SetVolume(v.backendVoice, after);
}

void AudioSystem::SetVoiceVolume(int id, float volume) {
    if (Voice* v = Find(id)) {
        float before = Effective(*v);
        v->volume = volume;
        Apply(*v, before);
    }
}

void AudioSystem::SetVoiceMuted(int id, bool sourceMuted) {
    if (Voice* v = Find(id)) {
        float before = Effective(*v);
        v->sourceMuted = sourceMuted;
        Apply(*v, before);
    }
}

void AudioSystem::SetChannelMuted(AudioChannel channel, bool muted) {
    if (muted_[Index(channel)] == muted) return;
    muted_[Index(channel)] = muted;
    if (!backend_) return;
    for (const Voice& v : voices_)
        if (v.channel == channel && v.backendVoice) backend_->SetVolume(v.backendVoice, Effective(v));
}

int AudioSystem::ActiveVoiceCount() {
    Prune();
    return static_cast<int>(voices_.size());
}

}  // namespace engine
