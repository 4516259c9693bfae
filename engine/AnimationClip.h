// AnimationClip: a named procedural animation (a length, a wrap mode and a function that poses the
// object at a time), and ClipPlayback, the play head the animation components share.
// content/ defines the clips (bouncing buttons, cat poses, fades); components play them by name.
#pragma once
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Time.h"

namespace engine {

class GameObject;

enum class WrapMode {
    Once,          // plays to its end, poses the last instant and stops
    Loop,          // starts over from 0
    PingPong,      // runs forwards, then backwards, and again
    ClampForever,  // holds the last instant and counts as playing until stopped
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    // Poses the object at clip time 0..length (already wrapped).
    std::function<void(GameObject&, float time)> apply;
};

// Where one clip is in its play. Time does not move in the frame the clip starts, so a clip of
// length L started in frame n has ended at the frame n + L x 60 whichever behaviour started it.
class ClipPlayback {
public:
    // Poses the start at once so the first rendered frame shows it.
    void Start(const AnimationClip& clip, WrapMode wrap, GameObject& obj, float startTime = 0) {
        clip_ = &clip;
        wrap_ = wrap;
        elapsed_ = startTime;
        startFrame_ = Time::frameCount();
        playing_ = true;
        pose(obj);
        if (wrap_ == WrapMode::Once && elapsed_ >= clip_->length) playing_ = false;
    }
    // Moves on by dt seconds and poses the object; a clip played Once stops at its end.
    void Advance(float dt, GameObject& obj) {
        if (!playing_ || !clip_ || Time::frameCount() == startFrame_) return;
        elapsed_ += dt;
        pose(obj);
        if (wrap_ == WrapMode::Once && elapsed_ >= clip_->length) playing_ = false;
    }
    void Stop() { playing_ = false; }

    bool playing() const { return playing_; }
    const AnimationClip* clip() const { return clip_; }
    float elapsed() const { return elapsed_; }
    // elapsed / length: 1 at the end of the first run, beyond it for loops.
    float normalizedTime() const {
        if (!clip_) return 0;
        return clip_->length > 0 ? elapsed_ / clip_->length : 1.0f;
    }
    // The clip time that elapsed maps to under the wrap mode.
    float clipTime() const {
        if (!clip_ || clip_->length <= 0) return 0;
        float len = clip_->length;
        switch (wrap_) {
            case WrapMode::Loop:
                return Mathf::Repeat(elapsed_, len);
            case WrapMode::PingPong:
                return Mathf::PingPong(elapsed_, len);
            case WrapMode::Once:
            case WrapMode::ClampForever:
                return Mathf::Clamp(elapsed_, 0.0f, len);
        }
        return 0;
    }

private:
    void pose(GameObject& obj) const {
        if (clip_ && clip_->apply) clip_->apply(obj, clipTime());
    }
    const AnimationClip* clip_ = nullptr;
    WrapMode wrap_ = WrapMode::Once;
    float elapsed_ = 0;
    long long startFrame_ = -1;
    bool playing_ = false;
};

}  // namespace engine
