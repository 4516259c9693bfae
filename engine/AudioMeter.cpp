/*
 * Measures float mono sound in decibels. ToFloat turns a clip's PCM into that form and MixInto
 * layers several stretches into one. Loudness passes the samples through two filters and takes the
 * loudest window; SmallSpeakerLoss compares that window measure with and without a high-pass.
 */
#include "engine/AudioMeter.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace engine::AudioMeter {
namespace {

// A second-order section (RBJ cookbook), run in double so slow filters stay exact.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Each call depends on the two inputs and outputs before it, so samples must go in order and
    // each signal needs a fresh filter.
    double operator()(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    static Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
        // Dividing by a0 lets the recurrence leave it out; the history fields are not listed and
        // start at zero.
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }
};

Biquad HighPass(double f0, double q, int rate) {
    double w = 2 * kPiDouble * f0 / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad::Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad HighShelf(double f0, double q, double gainDb, int rate) {
    // Dividing by 40 rather than 20 makes A the square root of the shelf's amplitude gain: high
    // frequencies are scaled by A squared, low ones by 1.
    double A = std::pow(10.0, gainDb / 40), w = 2 * kPiDouble * f0 / rate, c = std::cos(w);
    double alpha = std::sin(w) / (2 * q), s = 2 * std::sqrt(A) * alpha;
    return Biquad::Normalised(A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
                              A * ((A + 1) + (A - 1) * c - s), (A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c),
                              (A + 1) - (A - 1) * c - s);
}

// The loudest 400 ms of K-weighted power; windows start every 100 ms and run into the silence
// after the end, so a short pop counts for what it is: short.
float MomentaryMax(std::vector<double> y, int rate) {
    size_t window = size_t(0.4 * rate), hop = size_t(0.1 * rate);
    // Running sums of squares: the energy from start to end is one subtraction, however long the
    // window is.
    std::vector<double> sq(y.size() + 1, 0.0);
    for (size_t i = 0; i < y.size(); ++i) sq[i + 1] = sq[i] + y[i] * y[i];
    double best = 0;
    for (size_t start = 0; start < std::max<size_t>(y.size(), 1); start += hop) {
        size_t end = std::min(y.size(), start + window);
        // Divides by the full window even when the sound ends inside it, so a steady 0.1 s burst
        // gets a quarter of its power, about 6 dB less.
        best = std::max(best, (sq[end] - sq[start]) / double(window));
    }
    return best > 0 ? float(-0.691 + 10 * std::log10(best)) : kSilence;
}

std::vector<double> KWeighted(const std::vector<float>& x, int rate) {
    Biquad shelf = HighShelf(1681.974450955533, 0.7071752369554196, 3.999843853973347, rate);
    Biquad rlb = HighPass(38.13547087602444, 0.5003270373238773, rate);
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = rlb(shelf(x[i]));
    return y;
}

}  // namespace

float ToDb(float gain) {
    return gain > 0 ? 20.0f * std::log10(gain) : kSilence;
}

float FromDb(float db) {
    // Not an exact inverse at the bottom: a gain of 0 becomes kSilence, which comes back as
    // 0.000001.
    return std::pow(10.0f, db / 20.0f);
}

std::vector<float> ToFloat(const AudioClip& clip) {
    std::vector<float> out(clip.samples.size() / size_t(std::max(1, clip.channels)));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < clip.channels; ++c) sum += clip.samples[i * clip.channels + c];
        // Averages the channels, then scales to full range: a stereo frame of 16384 and 0 becomes
        // 0.25. An incomplete last frame was already cut off by the division that sized out.
        out[i] = sum / float(clip.channels) / 32768.0f;
    }
    return out;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    // Mixing 50 samples at 80 into a buffer of 100 grows it to 130; any gap before `at` is filled
    // with silence.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::abs(v));
    return p;
}

float PeakDb(const std::vector<float>& x) {
    return ToDb(Peak(x));
}

float Loudness(const std::vector<float>& x, int sampleRate) {
    return MomentaryMax(KWeighted(x, sampleRate), sampleRate);
}

float SmallSpeakerLoss(const std::vector<float>& x, int sampleRate) {
    Biquad speaker = HighPass(300.0, 0.7071067811865476, sampleRate);
    std::vector<double> plain(x.begin(), x.end()), small(x.size());
    for (size_t i = 0; i < x.size(); ++i) small[i] = speaker(x[i]);
    // Both through the same window, so the -0.691 of the loudness scale cancels.
    return MomentaryMax(std::move(plain), sampleRate) - MomentaryMax(std::move(small), sampleRate);
}

size_t ClippedSamples(const std::vector<float>& x) {
    // The threshold is what ToFloat yields for the highest positive 16-bit sample, 32767; the
    // lowest, -32768, becomes -1 and counts too.
    return size_t(std::count_if(x.begin(), x.end(), [](float v) { return std::abs(v) >= 32767.0f / 32768.0f; }));
}

}  // namespace engine::AudioMeter
