// GameAudioSetting: a settings panel's sound switch and music switch. Both are kept as "on"/"off"
// texts in the engine's settings store; the panel shows a picture for each state and mutes the
// sound player's channels to match.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "game/audio/AudioClipManager.h"

class GameAudioSetting : public engine::Behaviour {
public:
    static constexpr const char* ON = AudioClipManager::ON;
    static constexpr const char* OFF = AudioClipManager::OFF;
    static constexpr const char* SOUND_STATE = AudioClipManager::SOUND_STATE;
    static constexpr const char* MUSIC_STATE = AudioClipManager::MUSIC_STATE;

    engine::Ref<engine::Image> imageSound, imageMusic;
    engine::SpriteRef soundOn, soundOff, musicOn, musicOff;
    std::string soundState, musicState;  // as last read from the store

    // Shows the stored states and mutes the channels whose switch is off.
    void Start() override;

    // Each flips its switch, stores the new state and saves the store at once.
    void SetSFXState();
    void SetMusicEnable(bool enable);  // the argument is not used: it is a plain flip

private:
    static void Show(const engine::Ref<engine::Image>& image, const engine::SpriteRef& sprite);
};
