/*
 * Runs a small state machine over named clips. Play and OnEnable enter a state directly; Update
 * advances its clip and, once that has stopped, follows the state's link to the next one. The play
 * head points at the clip stored in the state map, so replacing the current state's clip also
 * stops playback.
 */
#include "engine/Animator.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void Animator::AddState(AnimationClip clip, std::string next) {
    if (defaultState.empty()) defaultState = clip.name;
    std::string name = clip.name;
    State& s = states_[name];
    bool replacingCurrent = current_ == name;
    s.clip = std::move(clip);
    s.next = std::move(next);
    if (replacingCurrent) playback_.Stop();
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    auto it = states_.find(state);
    if (it == states_.end()) {
        Debug::LogWarning("Animator: " + (gameObject() ? gameObject()->name() : std::string("?")) +
                          " has no state named \"" + state + "\"");
        return false;
    }
    current_ = state;
    const AnimationClip& c = it->second.clip;
    playback_.Start(c, c.wrapMode, *gameObject(), normalizedTime * c.length);
    return true;
}

void Animator::OnEnable() {
    if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Update() {
    if (current_.empty()) return;
    float dt = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    playback_.Advance(dt, *gameObject());
    if (playback_.playing()) return;
    auto it = states_.find(current_);
    if (it == states_.end() || it->second.next.empty()) return;
    // Carry the time past the end into the next state so chains keep their rhythm.
    float over = playback_.elapsed() - it->second.clip.length;
    const std::string next = it->second.next;
    auto nt = states_.find(next);
    if (nt == states_.end()) {
        Debug::LogWarning("Animator: " + gameObject()->name() + " state \"" + current_ +
                          "\" leads to unknown state \"" + next + "\"");
        // Dropping the broken link keeps the warning from repeating each frame; the state then
        // holds its last pose.
        it->second.next.clear();
        return;
    }
    current_ = next;
    // A 0.5 s clip that reached 0.52 s starts its successor at 0.02 s. One link is followed per
    // Update, even if the leftover time outlasts the next clip.
    playback_.Start(nt->second.clip, nt->second.clip.wrapMode, *gameObject(), over > 0 ? over : 0);
}

}  // namespace engine
