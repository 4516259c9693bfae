// GameAudioSetting: reading, flipping and saving the two switches, and following them on screen
// and on the player's channels.
#include "game/audio/GameAudioSetting.h"

#include "engine/Storage.h"
#include "game/core/Registered.h"

namespace {

AudioClipManager* Player() {
    return Registered<AudioClipManager>::Get();
}

}  // namespace

void GameAudioSetting::Show(const engine::Ref<engine::Image>& image, const engine::SpriteRef& sprite) {
    if (image) image->sprite = sprite;
}

void GameAudioSetting::Start() {
    soundState = engine::Settings::GetString(SOUND_STATE, ON);
    musicState = engine::Settings::GetString(MUSIC_STATE, ON);
    // Anything but "on" counts as off, so a damaged value can't leave a switch half set.
    bool sound = AudioClipManager::SoundOn(), music = AudioClipManager::MusicOn();
    Show(imageSound, sound ? soundOn : soundOff);
    Show(imageMusic, music ? musicOn : musicOff);
    if (AudioClipManager* p = Player()) p->ApplyStoredSwitches();
}

void GameAudioSetting::SetSFXState() {
    bool on = AudioClipManager::FlipSound();
    soundState = on ? ON : OFF;
    Show(imageSound, on ? soundOn : soundOff);
}

void GameAudioSetting::SetMusicEnable(bool) {
    bool on = AudioClipManager::FlipMusic();
    musicState = on ? ON : OFF;
    Show(imageMusic, on ? musicOn : musicOff);
}
