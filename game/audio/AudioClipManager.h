// AudioClipManager: the game's one sound player, with a music channel and an effects channel, the
// effect clips addressed by SoundGame and the two music tracks addressed by MusicGame. The first
// player made outlives scene loads; any later one removes its own object. It also keeps the sound
// and music switches in the engine's settings store.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

enum class SoundGame {
    sfxClick = 0,
    sfxThunder = 1,
    sfxBomb = 2,
    sfxTouched = 3,
    sfxDrop = 4,
    sfxThrow = 5,
    sfxArrow = 6,
    sfxVictory1 = 7,
    sfxVictory2 = 8,
    sfxVictory3 = 9,
    sfxFailed1 = 10,
    sfxFailed2 = 11,
    sfxCatThrow = 12,
    sfxActiveBird = 13,
    sfxSwingflap = 14,
    sfxCatLose = 15,
    sfxCatWin = 16,
    sfxWinstar = 17,
};

enum class MusicGame { menuMusic = 0, gameMusic = 1 };

class AudioClipManager : public engine::Behaviour {
public:
    static constexpr const char* SOUND_STATE = "SOUND_STATE";
    static constexpr const char* MUSIC_STATE = "MUSIC_STATE";
    // How loud each channel plays, in whole percent 0-100; 100 when never set. The switches stay
    // what mutes a channel: a volume of 0 is a quiet channel, not a switched-off one.
    static constexpr const char* SOUND_VOLUME = "SOUND_VOLUME";
    static constexpr const char* MUSIC_VOLUME = "MUSIC_VOLUME";
    static constexpr const char* ON = "on";
    static constexpr const char* OFF = "off";

    engine::AudioClipRef menuMusic, gameMusic;
    engine::AudioClipRef sfxClick, sfxThunder, sfxBomb, sfxTouched, sfxDrop, sfxThrow, sfxArrow, sfxVictory1,
        sfxVictory2, sfxVictory3, sfxFailed1, sfxFailed2, sfxCatThrow, sfxActivebird, sfxSwingflap, sfxCatLose,
        sfxCatWin;
    std::vector<engine::AudioClipRef> winstars;  // in star order
    // How a sound in a chain of popping shots is played: the n-th shot in a row plays step n−1,
    // the last step holding beyond. Empty: every pop alike.
    struct ComboStep {
        float pitch = 1;   // playback rate
        float volume = 1;  // 0 to 1
    };
    std::vector<ComboStep> comboSteps;
    engine::Ref<engine::AudioSource> audioBg;   // music
    engine::Ref<engine::AudioSource> audioSfx;  // effects

    void Awake() override;
    void OnDestroy() override;

    void PlaySound(SoundGame id);
    // PlaySound for a sound of the comboCount-th popping shot in a row (0: not in a chain).
    void PlaySoundInCombo(SoundGame id, int comboCount);
    void PlaySoundWinStar(int index);
    void PlayMusic(MusicGame id);
    // True when the music channel holds the menu music.
    bool CheckMenuGamePlay() const;
    void SetStateAudioBg(bool mute);
    void SetStateAudioSfx(bool mute);

    // The switches as stored ("on" when never set; anything else counts as off), and flipping them:
    // the new state is saved at once and the player's channel, if there is a player, follows it.
    // The flips return whether the switch is now on.
    static bool SoundOn();
    static bool MusicOn();
    static bool FlipSound();
    static bool FlipMusic();
    // The volumes as stored, 0 to 1 (a value that does not read is named in the log and 1 used),
    // and changing them: saved at once, and the player's channel follows.
    static float SoundVolume();
    static float MusicVolume();
    static void SetSoundVolume(float volume);
    static void SetMusicVolume(float volume);
    // Mutes the channels whose switch is off and sets both channels' volumes.
    void ApplyStoredSwitches();

    // The sound and star calls of the game: skipped while no player exists (tests without one).
    static void Play(SoundGame id);
    static void PlayInCombo(SoundGame id, int comboCount);
    static void PlayWinStar(int index);

    // The clips were set after the player started (they are synthesized off the first frame's
    // path): music asked for while its clip was missing starts now.
    void ClipsArrived();

    // The clip an identifier plays, or none (sfxWinstar has no clip of its own).
    engine::AudioClipRef ClipFor(SoundGame id) const;

private:
    std::optional<MusicGame> musicAsked_;  // the last PlayMusic, if any
};
