// SkeletonAnimation: the skeletal-animation player, reduced to what the game asks of it: one
// track (0) that plays a named animation once or looping, and a queue of animations that follow.
// Animations are procedural clips added by content/ (the cat's poses, the monster, the bird).
#pragma once
#include <deque>
#include <map>
#include <string>

#include "engine/AnimationClip.h"
#include "engine/Behaviour.h"

namespace engine {

class SkeletonAnimation : public Behaviour {
public:
    // Replaces an animation of the same name.
    void AddClip(AnimationClip clip);
    bool HasAnimation(const std::string& name) const { return clips_.count(name) > 0; }

    // Plays name on the track now, from its start, dropping anything queued there.
    // An unknown name or a track other than 0 logs one line and changes nothing.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // Queues name after the last animation on the track. With delay <= 0 it starts when that one
    // has run its length (a looping one: one run) plus delay; with delay > 0, delay seconds after
    // that one started. On an empty track it starts now.
    bool AddAnimation(int track, const std::string& name, bool loop, float delay);
    void ClearTrack(int track);

    // The animation playing on the track, empty when none.
    std::string currentAnimation(int track = 0) const;
    bool currentLoops(int track = 0) const;
    // Seconds since the current animation started.
    float trackTime(int track = 0) const;
    // True once a non-looping current animation has reached its end (it holds its last pose).
    bool IsComplete(int track = 0) const;
    int queuedCount(int track = 0) const;

    // Set before the object wakes to play an animation from the start.
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    bool unscaledTime = false;

    void Awake() override;
    void Update() override;

private:
    struct Entry {
        std::string name;
        bool loop = false;
        float startAfter = 0;  // seconds after the previous entry started
    };
    const AnimationClip* find(int track, const std::string& name, const char* what) const;
    void start(const Entry& e, float startTime);

    std::map<std::string, AnimationClip> clips_;
    std::string current_;
    bool currentLoop_ = false;
    ClipPlayback playback_;
    std::deque<Entry> queue_;
};

}  // namespace engine
