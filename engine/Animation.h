// Animation: the legacy clip player. Clips are kept by name; Play starts one from its beginning
// and it runs by its wrap mode. With playAutomatically, the default clip starts whenever the object
// becomes active (a fresh pop-up or a re-used pool object plays its effect again).
#pragma once
#include <map>
#include <string>

#include "engine/AnimationClip.h"
#include "engine/Behaviour.h"

namespace engine {

class Animation : public Behaviour {
public:
    // Replaces a clip of the same name; the first clip added becomes the default unless one is set.
    void AddClip(AnimationClip clip);
    bool HasClip(const std::string& name) const { return clips_.count(name) > 0; }
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // Starts the named clip from its beginning, stopping the one playing. An unknown name logs one
    // line and leaves whatever is playing alone.
    bool Play(const std::string& name);
    bool Play();  // the default clip
    void Stop();
    bool isPlaying() const { return playback_.playing(); }
    bool IsPlaying(const std::string& name) const;
    // Name of the playing clip, empty when none.
    std::string playingClip() const;
    const ClipPlayback& playback() const { return playback_; }

    std::string clip;  // the default clip's name
    bool playAutomatically = true;
    float speed = 1.0f;
    bool unscaledTime = false;  // keeps playing while the game is paused

    void OnEnable() override;
    void Update() override;

private:
    std::map<std::string, AnimationClip> clips_;
    ClipPlayback playback_;
};

}  // namespace engine
