/*
 * Turns presses and slider moves into calls on the audio, platform, symbol, advert and progress
 * code, and after a switch reads all the states back from there, so the words show what was
 * applied. Open registers the dialog in a static that Back and OnDestroy clear, and TakesBackKey
 * answers from it. A reset passes through AskReset, then ConfirmReset or CancelReset.
 */
#include "game/scenes/SettingsScreen.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/ColourSymbol.h"
#include "game/core/PlayerSettings.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/AdSettings.h"

namespace {
const char* Word(bool on) {
    return on ? "On" : "Off";
}
void Say(const engine::Ref<engine::Text>& text, bool on) {
    if (text) text->text = Word(on);
}
}  // namespace

void SettingsScreen::OnDestroy() {
    // Cleared only if it still points here: another dialog may have opened since and taken its
    // place.
    if (open_ == this) open_ = nullptr;
}

bool SettingsScreen::TakesBackKey(long long frame) {
    // The second test covers the closing frame: Back has already cleared open_, and a scene
    // updated later in that frame would act on the same press.
    return open_ != nullptr || backTakenFrame_ == frame;
}

void SettingsScreen::Update() {
    // While the advert overlay claims the key, the dialog leaves it, so one press does not close
    // both.
    if (!isOpen() || AdOverlay::TakesBackKey(engine::Time::frameCount())) return;
    if (engine::Input::GetBackKeyDown()) {
        backTakenFrame_ = engine::Time::frameCount();
        Back();
    }
}

void SettingsScreen::Open() {
    if (!panel) return;
    Click();
    if (confirmReset) confirmReset->SetActive(false);
    panel->SetActive(true);
    open_ = this;
    ShowStates();
}

void SettingsScreen::Back() {
    if (confirmReset && confirmReset->activeSelf()) {
        CancelReset();
        return;
    }
    if (panel) panel->SetActive(false);
    if (open_ == this) open_ = nullptr;
    Click();
    if (onClosed) onClosed();
}

void SettingsScreen::ShowStates() {
    // A volume of 0.7 puts the slider at 7, and SetSoundVolume divides by the same 10. Set without
    // notifying, so filling the dialog does not count as a move by the player.
    if (soundVolume) soundVolume->SetValueWithoutNotify(AudioClipManager::SoundVolume() * VOLUME_STEPS);
    if (musicVolume) musicVolume->SetValueWithoutNotify(AudioClipManager::MusicVolume() * VOLUME_STEPS);
    Say(soundState, AudioClipManager::SoundOn());
    Say(musicState, AudioClipManager::MusicOn());
    Say(fullscreenState, engine::Engine::Current().platform().fullscreen());
    Say(symbolsState, PlayerSettings::ColourSymbolsOn());
    Say(advertsState, AdSettings::Load().enabled());
}

void SettingsScreen::Click() {
    AudioClipManager::Play(SoundGame::sfxClick);
}

void SettingsScreen::SetSoundVolume(float steps) {
    AudioClipManager::SetSoundVolume(steps / VOLUME_STEPS);
    // Heard at the new level, so the player can judge it.
    Click();
}

void SettingsScreen::SetMusicVolume(float steps) {
    AudioClipManager::SetMusicVolume(steps / VOLUME_STEPS);
}

void SettingsScreen::FlipSound() {
    AudioClipManager::FlipSound();
    // After the flip, so the click is heard when sound comes back on and not when it goes off.
    Click();
    ShowStates();
}

void SettingsScreen::FlipMusic() {
    AudioClipManager::FlipMusic();
    Click();
    ShowStates();
}

void SettingsScreen::FlipFullscreen() {
    engine::Platform& platform = engine::Engine::Current().platform();
    platform.SetFullscreen(!platform.fullscreen());
    Click();
    ShowStates();
}

void SettingsScreen::FlipSymbols() {
    PlayerSettings::SetColourSymbols(!PlayerSettings::ColourSymbolsOn());
    ColourSymbol::FollowSetting();
    Click();
    ShowStates();
}

void SettingsScreen::FlipAdverts() {
    AdSettings settings = AdSettings::Load();
    // Chosen from enabled(), which ShowStates also reads, so the flip goes against the word on
    // show.
    settings.mode = settings.enabled() ? AdSettings::Mode::Off : AdSettings::Mode::On;
    settings.Store();
    Click();
    ShowStates();
}

void SettingsScreen::AskReset() {
    Click();
    if (confirmReset) confirmReset->SetActive(true);
}

void SettingsScreen::CancelReset() {
    Click();
    if (confirmReset) confirmReset->SetActive(false);
}

void SettingsScreen::ConfirmReset() {
    // Only an answer to the question resets: a stray call with no question up does nothing.
    if (!confirmReset || !confirmReset->activeSelf()) return;
    Click();
    ProgressStore::EraseAll();
    // Taken down before the callback, which may leave the scene.
    confirmReset->SetActive(false);
    if (onProgressErased) onProgressErased();
}
