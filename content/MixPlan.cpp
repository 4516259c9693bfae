// The mix plan. What it says, in words:
// - The pop and the drop are the most present sounds of play; the bomb and thunder are events
//   and a little louder still.
// - A shot is a light whoosh; the cat's throw sound plays on every throw, so it is short and well
//   under the pop.
// - Stars and victory sit above the pop; the defeat sting is no louder than the victory.
// - The music sits under every effect.
// - The 300 Hz rule (a phone or laptop speaker) is the synthesizer's: every clip carries its
//   energy high enough that such a speaker loses at most 6 dB of it.
// Headroom: each clip peaks at least 3 dB under full scale; where clips pile up (a bomb in a pop
// wave over the music) the master limiter of engine/Mixer holds the sum under -1 dBFS.
#include "content/MixPlan.h"

#include <cmath>

#include "engine/AudioMeter.h"

namespace MixPlan {

using engine::AudioChannel;

const std::vector<Clip>& Clips() {
    // clang-format off
    static const std::vector<Clip> clips = {
        // name            bus                    LUFS    peak  voices stagger
        {"sfxTouched",    AudioChannel::Effects, -17.0f, -3.0f,  4, 0.035f},
        {"sfxDrop",       AudioChannel::Effects, -17.0f, -3.0f,  4, 0.035f},
        {"sfxBomb",       AudioChannel::Effects, -15.0f, -3.0f,  2, 0.08f },
        {"sfxThunder",    AudioChannel::Effects, -18.0f, -3.0f,  2, 0.1f  },
        {"ice",           AudioChannel::Effects, -20.0f, -3.0f,  3, 0.03f },
        {"sfxThrow",      AudioChannel::Effects, -24.5f, -3.0f,  2, 0     },
        {"sfxCatThrow",   AudioChannel::Effects, -26.5f, -3.0f,  1, 0     },
        {"sfxArrow",      AudioChannel::Effects, -26.5f, -3.0f,  1, 0     },
        {"sfxClick",      AudioChannel::Effects, -25.5f, -3.0f,  2, 0     },
        {"sfxActivebird", AudioChannel::Effects, -20.5f, -3.0f,  2, 0.05f },
        {"sfxSwingflap",  AudioChannel::Effects, -21.0f, -3.0f,  2, 0.05f },
        {"sfxVictory1",   AudioChannel::Effects, -16.0f, -3.0f,  1, 0     },
        {"sfxVictory2",   AudioChannel::Effects, -14.0f, -3.0f,  1, 0     },
        {"sfxVictory3",   AudioChannel::Effects, -16.5f, -3.0f,  1, 0     },
        {"sfxCatWin",     AudioChannel::Effects, -16.0f, -3.0f,  1, 0     },
        {"winstar1",      AudioChannel::Effects, -16.5f, -3.0f,  1, 0     },
        {"winstar2",      AudioChannel::Effects, -16.0f, -3.0f,  1, 0     },
        {"winstar3",      AudioChannel::Effects, -15.5f, -3.0f,  1, 0     },
        {"sfxFailed1",    AudioChannel::Effects, -17.0f, -3.0f,  1, 0     },
        {"sfxCatLose",    AudioChannel::Effects, -19.0f, -3.0f,  1, 0     },
        {"sfxFailed2",    AudioChannel::Effects, -17.0f, -3.0f,  1, 0     },
        {"menuMusic",     AudioChannel::Music,   -28.5f, -10.0f,  0, 0     },
        {"gameMusic",     AudioChannel::Music,   -28.5f, -10.0f,  0, 0     },
    };
    // clang-format on
    return clips;
}

const Clip* Find(const std::string& name) {
    for (const Clip& c : Clips())
        if (name == c.name) return &c;
    return nullptr;
}

float BusGainDb(AudioChannel bus) {
    // The music is turned down on its bus rather than made quiet in the clip, so the loops keep
    // their 16-bit resolution.
    return bus == AudioChannel::Music ? -6.0f : 0.0f;
}

float ComboStep::pitch() const {
    return std::pow(2.0f, semitones / 12.0f);
}

float ComboStep::volume() const {
    return engine::AudioMeter::FromDb(gainDb);
}

const std::vector<ComboStep>& PopCombo() {
    // Up a major scale to the octave. A pitched-up pop is shorter and so measures quieter; the
    // steps climb to the clip's full level to keep each one at least as loud as the one before.
    // The first pop of a chain is thus heard 2 dB under the plan's figure for sfxTouched.
    static const std::vector<ComboStep> steps = {
        {0, -2.0f}, {2, -1.5f}, {4, -1.2f}, {5, -0.9f}, {7, -0.6f}, {9, -0.4f}, {11, -0.2f}, {12, 0.0f},
    };
    return steps;
}

}  // namespace MixPlan
