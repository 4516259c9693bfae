/*
 * Plays one main clip and any number of one-shots for an object, holding handles to voices that
 * the audio system owns. Starting the main clip first lets go of the old one, which either stops
 * or fades out among the one-shots. A delayed start is just a due time that Update checks against
 * the unscaled clock.
 */
#include "engine/AudioSource.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
AudioSystem& audio() {
    return Engine::Current().audio();
}
double now() {
    return Engine::Current().time().unscaledTime;
}
}  // namespace

void AudioSource::SetVolume(float v) {
    volume_ = v;
    // One-shots keep the volume they were started with; only the source's own clip follows.
    audio().SetVoiceVolume(voice_, volume_);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    audio().SetVoiceMuted(voice_, mute_);
    for (int v : oneShots_) audio().SetVoiceMuted(v, mute_);
}

void AudioSource::LetGoOfMain() {
    if (!voice_) return;
    AudioSystem& a = audio();
    // A voice that has already ended is not worth fading and takes the Stop branch.
    if (fadeOnChange > 0 && a.IsPlaying(voice_)) {
        a.FadeOut(voice_, fadeOnChange);
        // Kept with the one-shots, so a mute or a Stop still reaches it while it fades.
        oneShots_.push_back(voice_);
    } else {
        a.Stop(voice_);
    }
    voice_ = 0;
}

void AudioSource::StartMain() {
    LetGoOfMain();
    voice_ = clip ? audio().Start(clip, channel, loop, volume_, mute_, false) : 0;
}

void AudioSource::Play() {
    pending_ = false;
    StartMain();
}

void AudioSource::PlayDelayed(float delay) {
    // The current clip is let go when the delay begins, not when it runs out.
    LetGoOfMain();
    if (delay <= 0) {
        Play();
        return;
    }
    pending_ = true;
    pendingAt_ = now() + delay;
}

void AudioSource::Stop() {
    pending_ = false;
    // The handles belong to the engine's audio system, so without a current engine there is
    // nothing to stop.
    if (!Engine::HasCurrent()) return;
    AudioSystem& a = audio();
    if (voice_) a.Stop(voice_);
    voice_ = 0;
    for (int v : oneShots_) a.Stop(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale, float pitch) {
    if (!oneShot) {
        Debug::LogWarning("AudioSource on \"" + gameObject()->name() + "\": PlayOneShot without a clip");
        return;
    }
    AudioSystem& a = audio();
    std::erase_if(oneShots_, [&a](int v) { return !a.IsPlaying(v); });
    // A source volume of 0.5 and a scale of 0.6 start the voice at 0.3. A refused play returns 0
    // and is not kept.
    if (int v = a.Start(oneShot, channel, false, volume_ * volumeScale, mute_, true, pitch)) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() {
    // A start still waiting for its delay counts as playing, though no voice exists yet.
    if (pending_) return true;
    AudioSystem& a = audio();
    if (voice_ && a.IsPlaying(voice_)) return true;
    std::erase_if(oneShots_, [&a](int v) { return !a.IsPlaying(v); });
    return !oneShots_.empty();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    if (pending_ && now() >= pendingAt_) {
        pending_ = false;
        StartMain();
    }
}

}  // namespace engine
