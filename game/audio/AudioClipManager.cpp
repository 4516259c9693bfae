// AudioClipManager: plays effects by identifier, switches the music, and keeps the sound and music
// switches in the engine's settings store.
#include "game/audio/AudioClipManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/Registered.h"

// Game code reaches the one registered player through the static calls, which look it up each time
// and do nothing when there is none. Effects go from an identifier through ClipFor to the effects
// source, with pitch and volume taken from the combo table. Music requests are remembered as well
// as started, so that ClipsArrived can start a track whose clip came late. The stored switches are
// the truth about on and off: flips start from the stored text, and the channels' mutes are set
// from it.
void AudioClipManager::Awake() {
    if (Registered<AudioClipManager>::Get() == this) return;
    // A refused player leaves before the switches are applied, so it never touches the channels.
    if (!Registered<AudioClipManager>::Claim(this)) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The two sources must be set by now: a channel without its source is skipped here without a
    // word.
    ApplyStoredSwitches();
}

void AudioClipManager::OnDestroy() {
    Registered<AudioClipManager>::Clear(this);
}

// The result may be empty for any identifier while its clip is not set, so callers test it.
engine::AudioClipRef AudioClipManager::ClipFor(SoundGame id) const {
    switch (id) {
        case SoundGame::sfxClick:
            return sfxClick;
        case SoundGame::sfxThunder:
            return sfxThunder;
        case SoundGame::sfxBomb:
            return sfxBomb;
        case SoundGame::sfxTouched:
            return sfxTouched;
        case SoundGame::sfxDrop:
            return sfxDrop;
        case SoundGame::sfxThrow:
            return sfxThrow;
        case SoundGame::sfxArrow:
            return sfxArrow;
        case SoundGame::sfxVictory1:
            return sfxVictory1;
        case SoundGame::sfxVictory2:
            return sfxVictory2;
        case SoundGame::sfxVictory3:
            return sfxVictory3;
        case SoundGame::sfxFailed1:
            return sfxFailed1;
        case SoundGame::sfxFailed2:
            return sfxFailed2;
        case SoundGame::sfxCatThrow:
            return sfxCatThrow;
        case SoundGame::sfxActiveBird:
            return sfxActivebird;
        case SoundGame::sfxSwingflap:
            return sfxSwingflap;
        case SoundGame::sfxCatLose:
            return sfxCatLose;
        case SoundGame::sfxCatWin:
            return sfxCatWin;
        // Star sounds are picked by index in PlaySoundWinStar, because one identifier can't tell
        // the stars apart.
        case SoundGame::sfxWinstar:
            return nullptr;
    }
    return nullptr;
}

void AudioClipManager::PlaySound(SoundGame id) {
    PlaySoundInCombo(id, 0);
}

void AudioClipManager::PlaySoundInCombo(SoundGame id, int comboCount) {
    if (!audioSfx) return;
    ComboStep step;
    // With three steps, count 1 takes step 0 and count 5 takes min(5, 3) - 1 = 2, the last. A
    // count of 0 or less, or an empty table, keeps pitch 1 and volume 1.
    if (comboCount > 0 && !comboSteps.empty())
        step = comboSteps[size_t(std::min(comboCount, int(comboSteps.size())) - 1)];
    // A table slot the scene left empty is skipped quietly, like a missing clip on the source.
    if (engine::AudioClipRef clip = ClipFor(id)) audioSfx->PlayOneShot(clip, step.volume, step.pitch);
    audioSfx->Play();
}

void AudioClipManager::PlaySoundWinStar(int index) {
    if (!audioSfx) return;
    // The index counts from 0, and the range tests must come before the slot is read.
    if (index < 0 || index >= int(winstars.size()) || !winstars[index]) {
        engine::Debug::Log("AudioClipManager: no win star sound " + std::to_string(index));
        return;
    }
    audioSfx->PlayOneShot(winstars[index]);
}

void AudioClipManager::PlayMusic(MusicGame id) {
    if (!audioBg) return;
    // Noted before any clip is chosen, so a request made while the clip is missing is still known
    // to ClipsArrived.
    musicAsked_ = id;
    switch (id) {
        case MusicGame::gameMusic:
            audioBg->clip = gameMusic;
            audioBg->PlayDelayed(1.0f);
            break;
        case MusicGame::menuMusic:
            // The menu music goes on without a restart between the title and the level map.
            if (audioBg->clip && audioBg->clip == menuMusic) return;
            audioBg->clip = menuMusic;
            audioBg->Play();
            break;
    }
}

// Does nothing once the channel has a clip, so a repeated call can't restart the music. Effects
// need no such step, since ClipFor reads the clip at each play.
void AudioClipManager::ClipsArrived() {
    if (!audioBg || audioBg->clip || !musicAsked_) return;
    audioBg->clip = *musicAsked_ == MusicGame::gameMusic ? gameMusic : menuMusic;
    // A delayed start still to come takes the clip then; one that already passed silently starts now.
    if (!audioBg->isPlaying()) audioBg->Play();
}

bool AudioClipManager::CheckMenuGamePlay() const {
    // The middle test matters before the clips arrive: two empty references must not pass for the
    // menu music.
    return audioBg && audioBg->clip && audioBg->clip == menuMusic;
}

// Takes the opposite of the switch: callers pass true when the music is off.
void AudioClipManager::SetStateAudioBg(bool mute) {
    if (audioBg) audioBg->SetMute(mute);
}

void AudioClipManager::SetStateAudioSfx(bool mute) {
    if (audioSfx) audioSfx->SetMute(mute);
}

bool AudioClipManager::SoundOn() {
    return engine::Settings::GetString(SOUND_STATE, ON) == ON;
}

bool AudioClipManager::MusicOn() {
    return engine::Settings::GetString(MUSIC_STATE, ON) == ON;
}

namespace {
// Turns one switch over: the registered player's channel follows it at once, and it is saved.
bool FlipSwitch(const char* key, bool wasOn, void (AudioClipManager::*mute)(bool)) {
    bool on = !wasOn;
    // Without a player only the store changes, and the next player picks that up in Awake.
    if (AudioClipManager* player = Registered<AudioClipManager>::Get()) (player->*mute)(!on);
    engine::Settings::SetString(key, on ? AudioClipManager::ON : AudioClipManager::OFF);
    engine::Settings::Save();
    return on;
}
}  // namespace

bool AudioClipManager::FlipSound() {
    return FlipSwitch(SOUND_STATE, SoundOn(), &AudioClipManager::SetStateAudioSfx);
}

bool AudioClipManager::FlipMusic() {
    return FlipSwitch(MUSIC_STATE, MusicOn(), &AudioClipManager::SetStateAudioBg);
}

namespace {
float StoredVolume(const char* key) {
    const std::string text = engine::Settings::GetString(key, "100");
    int percent = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), percent);
    if (fault != std::errc() || end != text.data() + text.size() || percent < 0 || percent > 100) {
        // Said once per value: the volumes are read again each time the settings dialog opens.
        static std::set<std::string> told;
        if (told.insert(std::string(key) + "=" + text).second)
            engine::Debug::LogWarning(engine::Settings::FilePath() + ": " + key + " \"" + text +
                                      "\" is not a whole percent from 0 to 100; full volume is used");
        return 1.0f;
    }
    return float(percent) / 100.0f;
}

void StoreVolume(const char* key, float volume, engine::Ref<engine::AudioSource> AudioClipManager::*channel) {
    const int percent = int(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
    if (AudioClipManager* player = Registered<AudioClipManager>::Get())
        if (auto& source = player->*channel) source->SetVolume(float(percent) / 100.0f);
    engine::Settings::SetString(key, std::to_string(percent));
    engine::Settings::Save();
}
}  // namespace

float AudioClipManager::SoundVolume() {
    return StoredVolume(SOUND_VOLUME);
}

float AudioClipManager::MusicVolume() {
    return StoredVolume(MUSIC_VOLUME);
}

void AudioClipManager::SetSoundVolume(float volume) {
    StoreVolume(SOUND_VOLUME, volume, &AudioClipManager::audioSfx);
}

void AudioClipManager::SetMusicVolume(float volume) {
    StoreVolume(MUSIC_VOLUME, volume, &AudioClipManager::audioBg);
}

void AudioClipManager::ApplyStoredSwitches() {
    SetStateAudioSfx(!SoundOn());
    SetStateAudioBg(!MusicOn());
    if (audioSfx) audioSfx->SetVolume(SoundVolume());
    if (audioBg) audioBg->SetVolume(MusicVolume());
}

void AudioClipManager::Play(SoundGame id) {
    if (AudioClipManager* player = Registered<AudioClipManager>::Get()) player->PlaySound(id);
}

void AudioClipManager::PlayInCombo(SoundGame id, int comboCount) {
    if (AudioClipManager* player = Registered<AudioClipManager>::Get()) player->PlaySoundInCombo(id, comboCount);
}

void AudioClipManager::PlayWinStar(int index) {
    if (AudioClipManager* player = Registered<AudioClipManager>::Get()) player->PlaySoundWinStar(index);
}
