// AudioSource: plays clips on the music or the effects channel. Its own clip plays with Play()
// (restarting it); PlayOneShot() layers extra clips over whatever is already sounding.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    AudioChannel channel = AudioChannel::Effects;
    // Seconds over which the clip sounding fades out when Play or PlayDelayed replaces it (0: cut).
    float fadeOnChange = 0;

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    // Plays clip from its start; nothing happens without a clip.
    void Play();
    // Plays clip after delay seconds (of unscaled time), letting go of what played before.
    void PlayDelayed(float delay);
    // Stops the clip, any pending delayed start and every one-shot of this source.
    void Stop();
    // Plays another clip once, over what is already sounding, at volume × volumeScale and at a
    // playback rate of `pitch`.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f, float pitch = 1.0f);
    // The clip or a one-shot is sounding (or, muted, would be), or a delayed start is pending.
    bool isPlaying();

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    void StartMain();
    void LetGoOfMain();
    int voice_ = 0;
    std::vector<int> oneShots_;  // with the clips still fading out after a change
    bool pending_ = false;
    double pendingAt_ = 0;
    float volume_ = 1;
    bool mute_ = false;
};

}  // namespace engine
