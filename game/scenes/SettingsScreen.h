// SettingsScreen: the settings dialog of the title and the pause menu: the two volumes, the sound
// and music switches, full screen, colour symbols on the bubbles, the stand-in adverts, and the
// reset of all progress behind a confirmation of its own. Every choice is kept in the engine's
// settings store the moment it is made; the dialog holds no state of its own beyond what it shows.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Slider.h"
#include "engine/Text.h"

class SettingsScreen : public engine::Behaviour {
public:
    // Set by the scene.
    engine::Ref<engine::GameObject> panel;                 // the dialog; inactive while closed
    engine::Ref<engine::GameObject> confirmReset;          // the question over it; inactive until asked
    engine::Ref<engine::Slider> soundVolume, musicVolume;  // 0 to 10, tenths of full volume
    // The state words beside each switch ("On" / "Off").
    engine::Ref<engine::Text> soundState, musicState, fullscreenState, symbolsState, advertsState;
    // What the scene does once the progress is gone (the game scene leaves the level it was in).
    std::function<void()> onProgressErased;
    // What the scene does when the dialog closes (the pause menu's own switches show the states).
    std::function<void()> onClosed;

    static constexpr int VOLUME_STEPS = 10;

    void OnDestroy() override;
    void Update() override;

    void Open();
    // Closes the question first when it is up, then the dialog: the back key does the same.
    void Back();
    bool isOpen() const { return panel && panel->activeSelf(); }

    void SetSoundVolume(float steps);
    void SetMusicVolume(float steps);
    void FlipSound();
    void FlipMusic();
    void FlipFullscreen();
    void FlipSymbols();
    void FlipAdverts();
    // The reset button only asks; the progress goes with the answer "Reset".
    void AskReset();
    void ConfirmReset();
    void CancelReset();

    // True while a settings dialog is open, and in the frame one closed on the back key: the
    // scene beneath leaves that key alone (the title would quit, the game would resume).
    static bool TakesBackKey(long long frame);

private:
    void ShowStates();
    static void Click();

    static inline SettingsScreen* open_ = nullptr;  // the dialog that is open, if any
    static inline long long backTakenFrame_ = -1;   // the frame whose back key closed one
};
