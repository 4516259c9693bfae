/*
 * Tracks voices by id and mirrors them to the backend when there is one. Start prunes ended
 * voices, applies the clip's limits, logs the play and then records the voice; later calls find it
 * by id and do nothing if it is gone. Volume changes go through Effective, which combines mutes,
 * voice volume and channel gain. Voices without a backend voice are timed by the unscaled clock
 * instead.
 */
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
    if (v.sourceMuted || muted_[Index(v.channel)]) return 0.0f;
    // The clamp comes after the product, so a volume of 1.5 on a bus at 0.5 gives 0.75, not 0.5.
    return std::clamp(v.volume * busGain_[Index(v.channel)], 0.0f, 1.0f);
}

AudioSystem::Voice* AudioSystem::Find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioSystem::Finished(const Voice& v) const {
    // The backend's word is final for voices it plays; the rules below time the others. There a 2
    // s clip at pitch 2 ends after 1 s, and a loop ends only through a fade, which is why the fade
    // is tested first.
    if (v.backendVoice && backend_) return !backend_->IsPlaying(v.backendVoice);
    double now = Now();
    if (v.fadeEnd > 0 && now >= v.fadeEnd) return true;
    if (v.loop) return false;
    return now >= v.start + double(v.clip->length()) / double(v.pitch);
}

void AudioSystem::Prune() {
    std::erase_if(voices_, [this](const Voice& v) { return Finished(v); });
}

double AudioSystem::MakeRoomFor(const AudioClip& clip, double now) {
    // Fading voices are on their way out, so they neither use up the limit nor hold back a new
    // start.
    auto same = [&clip](const Voice& v) { return v.clip.get() == &clip && v.fadeEnd == 0; };
    double wait = 0;
    if (clip.stagger > 0) {
        double last = -1e9;
        for (const Voice& v : voices_)
            if (same(v)) last = std::max(last, v.start);
        // With a stagger of 0.05, a last start at 10.00 and now at 10.01, the wait is 0.04 s. With
        // no earlier voice, the far-past value of last brings it to 0.
        wait = std::max(0.0, last + clip.stagger - now);
        // A hit that would sound later than a full row of staggered voices no longer goes with
        // what the player sees; it is left out.
        if (clip.maxVoices > 0 && wait > clip.stagger * clip.maxVoices + 1e-6) return -1;
    }
    if (clip.maxVoices > 0) {
        // Stop erases from voices_, which invalidates oldest, so the list is scanned afresh after
        // each removal. The loop ends one below the limit, leaving a place for the new voice.
        for (;;) {
            int count = 0;
            const Voice* oldest = nullptr;
            for (const Voice& v : voices_) {
                if (!same(v)) continue;
                ++count;
                if (!oldest || v.start < oldest->start) oldest = &v;
            }
            if (count < clip.maxVoices) break;
            Stop(oldest->id);
        }
    }
    return wait;
}

int AudioSystem::Start(AudioClipRef clip, AudioChannel channel, bool loop, float volume, bool sourceMuted, bool oneShot,
                       float pitch) {
    if (!clip) return 0;
    Prune();
    const double now = Now();
    const double wait = MakeRoomFor(*clip, now);
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.channel = channel;
    v.loop = loop;
    v.volume = volume;
    v.pitch = pitch > 0 ? pitch : 1.0f;
    v.sourceMuted = sourceMuted;
    v.start = now + std::max(0.0, wait);
    float eff = Effective(v);
    // A long run keeps only the recent past: tests look at what just played.
    if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
    // Logged before the refusal below, so a play dropped by the stagger still shows up, marked not
    // audible, while its caller gets 0.
    log_.push_back({v.clip->name, channel, loop, oneShot, volume, v.pitch, eff > 0 && wait >= 0, v.start});
    if (wait < 0) return 0;
    // A silent one-shot need not take a mixer voice; a silent loop does, to be heard once unmuted.
    if (backend_ && (eff > 0 || loop))
        v.backendVoice = backend_->Play(v.clip, {channel, loop, eff, v.pitch, float(wait)});
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::Stop(int id) {
    Voice* v = Find(id);
    if (!v) return;
    if (v->backendVoice && backend_) backend_->Stop(v->backendVoice);
    std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
}

void AudioSystem::FadeOut(int id, float seconds) {
    Voice* v = Find(id);
    if (!v) return;
    double now = Now();
    // A voice still waiting out its stagger has made no sound to fade, so it is dropped at once.
    if (seconds <= 0 || v->start > now) return Stop(id);
    v->fadeEnd = now + seconds;
    if (v->backendVoice && backend_) backend_->FadeOut(v->backendVoice, seconds);
}

bool AudioSystem::IsPlaying(int id) {
    Voice* v = Find(id);
    return v && !Finished(*v);
}

void AudioSystem::Apply(Voice& v, float before) {
    float after = Effective(v);
    // Callers take the effective volume before their change, so the backend is not called when a
    // muted voice's volume moves.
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

void AudioSystem::SetBusGain(AudioChannel channel, float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    if (busGain_[Index(channel)] == gain) return;
    busGain_[Index(channel)] = gain;
    if (!backend_) return;
    // Fading voices are passed over, so a gain change sends them no new volume partway; a channel
    // mute does reach them.
    for (const Voice& v : voices_)
        if (v.channel == channel && v.backendVoice && v.fadeEnd == 0) backend_->SetVolume(v.backendVoice, Effective(v));
}

int AudioSystem::ActiveVoiceCount() {
    Prune();
    return static_cast<int>(voices_.size());
}

}  // namespace engine
