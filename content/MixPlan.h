// MixPlan: how loud every sound of the game is heard, written down in one table (MixPlan.cpp).
// The synthesizer scales each clip to its target; tests/sound/MixPlanTest checks the relations
// the table stands for. Loudness is K-weighted over the loudest 400 ms (engine/AudioMeter.h).
#pragma once
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace MixPlan {

struct Clip {
    const char* name;           // the clip's name as SoundSynth makes it
    engine::AudioChannel bus;   // Music or Effects
    float loudness;             // target as heard (after its bus), LUFS
    float peakCeiling = -3.0f;  // the clip's own peak as heard may not pass this, dBFS
    int maxVoices = 0;          // voices of this clip at once; 0: no limit
    float stagger = 0;          // seconds between starts of its voices
};

// Every clip of the game, effects and music.
const std::vector<Clip>& Clips();
// The plan entry of a clip, or null.
const Clip* Find(const std::string& name);

// The gain of each bus, dB. The music's clips are made this much louder than heard.
float BusGainDb(engine::AudioChannel bus);

// A pop in a chain: the n-th popping shot in a row plays step n−1 (the last step holds beyond).
struct ComboStep {
    float semitones;       // above the plain pop
    float gainDb;          // on top of the pop's own level; at most 0
    float pitch() const;   // as a playback rate
    float volume() const;  // as a gain
};
const std::vector<ComboStep>& PopCombo();

// A music change lets the old track go over this long.
constexpr float MUSIC_FADE_SECONDS = 0.3f;

}  // namespace MixPlan
