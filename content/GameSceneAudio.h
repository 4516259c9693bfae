// The sound player object of the game scene: its two channels and every clip in its table.
// The clips can be synthesized on a worker thread while the first frames are drawn; the player
// takes them on the main thread in the first frame after they are ready.
#pragma once
#include <future>

#include "content/SoundSynth.h"

class AudioClipManager;

class GameSceneAudio {
public:
    // Makes the "AudioClipManager" object. When a player already lives on from an earlier scene,
    // the new one removes itself at once and the old one keeps playing.
    static AudioClipManager* Build();

    // Starts synthesizing every clip on a worker thread; a player built before they are done plays
    // nothing until then. Without this, Build synthesizes them itself (tests, headless runs).
    static void SynthesizeInBackground();
    // Where the clips come from when Build must not wait for them.
    static void UseBank(std::shared_future<const SoundSynth::Bank*> bank);
    static void ResetForTests();
};
