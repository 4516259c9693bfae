// SoundSynth: every sound and both music loops of the game, synthesized once per process as
// 16-bit PCM at 44100 Hz, mono.
#pragma once
#include <vector>

#include "engine/Audio.h"

class SoundSynth {
public:
    static constexpr int SAMPLE_RATE = 44100;

    struct Bank {
        engine::AudioClipRef click, touched, drop, throwShot, arrow, bomb, thunder, ice;
        engine::AudioClipRef victory1, victory2, victory3, failed1, failed2;
        engine::AudioClipRef catThrow, catWin, catLose, activeBird, swingflap;
        std::vector<engine::AudioClipRef> winStars;  // one per star, rising
        engine::AudioClipRef menuMusic, gameMusic;   // seamless loops

        std::vector<engine::AudioClipRef> All() const;
    };

    // Made at the first call and shared afterwards.
    static const Bank& Get();
};
