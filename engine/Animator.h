// Animator: named states, each playing a clip. Play switches to a state at once and restarts it.
// A state whose clip plays Once holds its last pose when it ends, or moves on to its next state
// when it has one (a "Touched" wobble that returns to "Idle"). The default state is entered
// whenever the object becomes active.
#pragma once
#include <map>
#include <string>

#include "engine/AnimationClip.h"
#include "engine/Behaviour.h"

namespace engine {

class Animator : public Behaviour {
public:
    // The state takes the clip's name. The first state added is the default unless one is set.
    void AddState(AnimationClip clip, std::string next = "");
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }

    // Enters the state from its beginning. An unknown name logs one line and changes nothing.
    bool Play(const std::string& state, float normalizedTime = 0);
    const std::string& currentState() const { return current_; }
    bool IsInState(const std::string& name) const { return !current_.empty() && current_ == name; }
    // 0 on entering the state, 1 at the end of its clip, beyond for looping clips.
    float normalizedTime() const { return playback_.normalizedTime(); }

    std::string defaultState;
    float speed = 1.0f;
    bool unscaledTime = false;  // keeps playing while the game is paused

    void OnEnable() override;
    void Update() override;

private:
    struct State {
        AnimationClip clip;
        std::string next;
    };
    std::map<std::string, State> states_;
    std::string current_;
    ClipPlayback playback_;
};

}  // namespace engine
