// AudioMeter: how loud a stretch of sound is, measured the way a listener hears it. Loudness is
// K-weighted (the two filters of ITU-R BS.1770) mean square over the loudest 400 ms window,
// in LUFS; a clip shorter than the window is heard against the silence after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Audio.h"

namespace engine {

namespace AudioMeter {

constexpr float kSilence = -120.0f;  // what silence measures, instead of minus infinity

std::vector<float> ToFloat(const AudioClip& clip);
// Adds `src` into `dst` at sample `at`, scaled by `gain`, growing `dst` as needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at = 0, float gain = 1.0f);

float Peak(const std::vector<float>& x);
float PeakDb(const std::vector<float>& x);
// Loudest 400 ms (stepped by 100 ms), K-weighted, in LUFS.
float Loudness(const std::vector<float>& x, int sampleRate);
// How many dB a second-order 300 Hz high-pass (roughly a phone or laptop speaker) takes off the
// loudest 400 ms, unweighted: K-weighting would hide part of the lost bass, and this is about it.
float SmallSpeakerLoss(const std::vector<float>& x, int sampleRate);
// Samples at or beyond full scale (|x| >= 32767/32768), the ones a 16-bit output clips.
size_t ClippedSamples(const std::vector<float>& x);

float ToDb(float gain);
float FromDb(float db);

}  // namespace AudioMeter

}  // namespace engine
