/*
 * Plays one named clip at a time on track 0 and hands over to queued clips when their start time
 * comes. SetAnimation and AddAnimation check the request through find, then start the clip or
 * queue it; Update advances the playback and takes due entries from the front of the queue. An
 * empty current_ means that nothing plays, so Update returns at once and AddAnimation starts its
 * clip directly.
 */
#include "engine/SkeletonAnimation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void SkeletonAnimation::AddClip(AnimationClip clip) {
    // The name is copied first because the clip is moved from below, which may leave its own name
    // empty.
    std::string name = clip.name;
    bool replacingCurrent = current_ == name;
    clips_[name] = std::move(clip);
    if (replacingCurrent) playback_.Stop();
}

const AnimationClip* SkeletonAnimation::find(int track, const std::string& name, const char* what) const {
    std::string who = gameObject() ? gameObject()->name() : std::string("?");
    if (track != 0) {
        Debug::LogWarning(std::string("SkeletonAnimation.") + what + ": " + who + " has only track 0, not " +
                          std::to_string(track));
        return nullptr;
    }
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Debug::LogWarning(std::string("SkeletonAnimation.") + what + ": " + who + " has no animation named \"" + name +
                          "\"");
        return nullptr;
    }
    return &it->second;
}

void SkeletonAnimation::start(const Entry& e, float startTime) {
    // at() throws on an unknown name, so callers pass only names that find has accepted; clips are
    // replaced but never erased, so a queued name stays valid.
    const AnimationClip& c = clips_.at(e.name);
    current_ = e.name;
    currentLoop_ = e.loop;
    // A non-looping animation holds its last pose, like a skeleton left at the end of its track.
    playback_.Start(c, e.loop ? WrapMode::Loop : WrapMode::ClampForever, *gameObject(), startTime);
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    if (!find(track, name, "SetAnimation")) return false;
    queue_.clear();
    start({name, loop, 0}, 0);
    return true;
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!find(track, name, "AddAnimation")) return false;
    if (current_.empty()) {
        start({name, loop, 0}, 0);
        return true;
    }
    const std::string& previous = queue_.empty() ? current_ : queue_.back().name;
    // A positive delay counts from the previous start, otherwise from the end of one run: with a
    // length of 2, delay 0.3 gives 0.3 and delay -0.5 gives 1.5. With a length of 0.5, delay -1
    // would give -0.5 and is held at 0.
    float startAfter = delay > 0 ? delay : clips_.at(previous).length + delay;
    queue_.push_back({name, loop, startAfter < 0 ? 0 : startAfter});
    return true;
}

void SkeletonAnimation::ClearTrack(int track) {
    if (track != 0) return;
    queue_.clear();
    current_.clear();
    playback_.Stop();
}

std::string SkeletonAnimation::currentAnimation(int track) const {
    return track == 0 ? current_ : std::string();
}
bool SkeletonAnimation::currentLoops(int track) const {
    return track == 0 && currentLoop_;
}
float SkeletonAnimation::trackTime(int track) const {
    return track == 0 ? playback_.elapsed() : 0;
}
int SkeletonAnimation::queuedCount(int track) const {
    return track == 0 ? static_cast<int>(queue_.size()) : 0;
}

bool SkeletonAnimation::IsComplete(int track) const {
    if (track != 0 || current_.empty() || currentLoop_ || !playback_.clip()) return false;
    return playback_.elapsed() >= playback_.clip()->length;
}

void SkeletonAnimation::Awake() {
    if (!startingAnimation.empty()) SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonAnimation::Update() {
    if (current_.empty()) return;
    float dt = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScale;
    playback_.Advance(dt, *gameObject());
    // Hand over to queued animations whose time has come, keeping the time past the hand-over.
    while (!queue_.empty() && playback_.elapsed() >= queue_.front().startAfter) {
        float over = playback_.elapsed() - queue_.front().startAfter;
        // Copied because pop_front destroys the entry. Due at 1.0 with 1.25 elapsed, it starts
        // 0.25 in; the loop then tests the next entry against the new clip.
        Entry next = queue_.front();
        queue_.pop_front();
        start(next, over);
    }
}

}  // namespace engine
