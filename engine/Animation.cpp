/*
 * Keeps clips by name and runs them through a single play head, so starting one takes over from
 * whatever was playing. Update moves the play head by scaled or unscaled time multiplied by speed,
 * and the play head poses the object. A failed lookup logs a warning and returns false before the
 * play head is touched.
 */
#include "engine/Animation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void Animation::AddClip(AnimationClip c) {
    if (clip.empty()) clip = c.name;
    std::string name = c.name;
    // The play head points into the map, where a replaced clip keeps its address, so this
    // comparison tells whether the clip it refers to is about to change underneath it.
    bool replacingPlaying = playback_.clip() == &clips_[name];
    clips_[name] = std::move(c);
    if (replacingPlaying) playback_.Stop();
}

bool Animation::Play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Debug::LogWarning("Animation: " + (gameObject() ? gameObject()->name() : std::string("?")) +
                          " has no clip named \"" + name + "\"");
        return false;
    }
    playback_.Start(it->second, it->second.wrapMode, *gameObject());
    return true;
}

bool Animation::Play() {
    if (clip.empty()) {
        Debug::LogWarning("Animation: " + (gameObject() ? gameObject()->name() : std::string("?")) +
                          " has no default clip");
        return false;
    }
    return Play(clip);
}

void Animation::Stop() {
    playback_.Stop();
}

bool Animation::IsPlaying(const std::string& name) const {
    return playback_.playing() && playback_.clip() && playback_.clip()->name == name;
}

std::string Animation::playingClip() const {
    return playback_.playing() && playback_.clip() ? playback_.clip()->name : std::string();
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty() && HasClip(clip)) Play(clip);
}

void Animation::Update() {
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    playback_.Advance(dt * speed, *gameObject());
}

}  // namespace engine
