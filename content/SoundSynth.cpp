// SoundSynth: the game's sounds and music, built from a few oscillators, filtered noise and
// envelopes. Everything is made once, at the first call, in a few milliseconds.
#include "content/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/MixPlan.h"
#include "engine/AudioMeter.h"
#include "engine/Log.h"

namespace {

constexpr float kRate = float(SoundSynth::SAMPLE_RATE);
constexpr double kTwoPi = 6.283185307179586;

// The music calls the oscillator millions of times at start-up, so phases are 32-bit fixed point
// (a full cycle is 2^32, wrapping by itself) and the sine comes from a table.
using Phase = uint32_t;

class SineTable {
public:
    static constexpr int BITS = 12;
    static constexpr int N = 1 << BITS;
    SineTable() {
        for (int i = 0; i <= N; ++i) v_[i] = float(std::sin(kTwoPi * i / N));
    }
    float operator()(Phase p) const {
        uint32_t i = p >> (32 - BITS);
        float t = float(p & ((1U << (32 - BITS)) - 1)) * (1.0f / float(1U << (32 - BITS)));
        return v_[i] + (v_[i + 1] - v_[i]) * t;
    }

private:
    float v_[N + 1];
};

const SineTable kSineTable;

const SineTable& Sine() {
    return kSineTable;
}

// The phase step of one sample at frequency f.
Phase Step(double f) {
    return Phase(int64_t(f * (4294967296.0 / kRate)));
}

enum class Wave { Sine, Triangle, Soft, Reed };

float Osc(Wave w, Phase p) {
    const SineTable& s = Sine();
    switch (w) {
        case Wave::Sine:
            return s(p);
        case Wave::Triangle: {
            float f = float(p) * (1.0f / 4294967296.0f);
            return 4.0f * std::abs(f - 0.5f) - 1.0f;
        }
        case Wave::Soft:
            return 0.75f * s(p) + 0.2f * s(2 * p) + 0.08f * s(3 * p);
        case Wave::Reed:
            return 0.6f * s(p) + 0.3f * s(3 * p) + 0.18f * s(5 * p);
    }
    return 0;
}

// Noise as a fixed hash of the sample index: the same sound every run, and the game's random
// source is left alone.
float Noise(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    i ^= i >> 16;
    return float(i) / 2147483648.0f - 1.0f;
}

float Midi(int note) {
    return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f);
}

// A mix of float samples. A looping buffer wraps what runs past its end to its start, so the
// tails of the last notes of a loop ring into its first ones without a seam.
struct Buffer {
    Buffer(float seconds, bool looping = false) : s(size_t(seconds * kRate)), loop(looping) {}
    // Callers start inside the buffer and write less than its length.
    void Add(long i, float v) {
        long n = long(s.size());
        if (i >= n) {
            if (!loop) return;
            i -= n;
        }
        s[size_t(i)] += v;
    }
    std::vector<float> s;
    bool loop;
};

struct Tone {
    float f0 = 440;
    float f1 = 0;  // glide target; 0 holds f0
    float amp = 0.5f;
    float attack = 0.005f;
    float decay = 0;  // exponential decay per second; 0 holds the level
    float release = 0.02f;
    Wave wave = Wave::Sine;
    float vibrato = 0;  // depth as a fraction of the pitch
    float vibratoRate = 5.5f;
};

template <Wave W>
void RenderTone(Buffer& b, long start, long n, const Tone& t) {
    float f1 = t.f1 > 0 ? t.f1 : t.f0;
    const bool steady = f1 == t.f0 && t.vibrato <= 0;
    double freq = t.f0;
    const double glide = std::pow(double(f1) / t.f0, 1.0 / n);
    float level = 1.0f;
    const float fall = float(std::exp(-double(t.decay) / kRate));
    const long releaseN = std::max(1L, long(t.release * kRate));
    const long attackN = std::max(1L, long(t.attack * kRate));
    // A decaying tone ends once it can no longer be heard.
    if (t.decay > 0) n = std::min(n, long(std::log(1000.0) / t.decay * kRate) + releaseN);
    Phase phase = 0, wobble = 0, step = Step(freq);
    const Phase wobbleStep = Step(t.vibratoRate);
    for (long k = 0; k < n; ++k) {
        if (!steady) {
            double f = freq;
            if (t.vibrato > 0) {
                f *= 1.0 + t.vibrato * Sine()(wobble);
                wobble += wobbleStep;
            }
            step = Step(f);
            freq *= glide;
        }
        phase += step;
        float env = level;
        if (k < attackN) env *= float(k) / float(attackN);
        if (n - k < releaseN) env *= float(n - k) / float(releaseN);
        b.Add(start + k, t.amp * env * Osc(W, phase));
        level *= fall;
    }
}

void AddTone(Buffer& b, float at, float dur, const Tone& t) {
    long start = long(at * kRate);
    long n = long(dur * kRate);
    if (n <= 0) return;
    switch (t.wave) {
        case Wave::Sine:
            return RenderTone<Wave::Sine>(b, start, n, t);
        case Wave::Triangle:
            return RenderTone<Wave::Triangle>(b, start, n, t);
        case Wave::Soft:
            return RenderTone<Wave::Soft>(b, start, n, t);
        case Wave::Reed:
            return RenderTone<Wave::Reed>(b, start, n, t);
    }
}

struct NoiseBurst {
    float amp = 0.5f;
    float attack = 0.002f;
    float decay = 10;
    float cutoff0 = 2000, cutoff1 = 0;  // low-pass corner, gliding; 0 holds cutoff0
    bool high = false;                  // keep what the low-pass takes away instead
    uint32_t seed = 1;
};

void AddNoise(Buffer& b, float at, float dur, const NoiseBurst& nb) {
    long start = long(at * kRate);
    long n = long(dur * kRate);
    if (n <= 0) return;
    float c1 = nb.cutoff1 > 0 ? nb.cutoff1 : nb.cutoff0;
    double cutoff = nb.cutoff0;
    double glide = std::pow(double(c1) / nb.cutoff0, 1.0 / n);
    double level = 1.0, fall = std::exp(-double(nb.decay) / kRate);
    long attackN = std::max(1L, long(nb.attack * kRate));
    long releaseN = std::max(1L, n / 10);
    float y1 = 0, y2 = 0, a = 0;
    const double glide32 = std::pow(glide, 32);
    for (long k = 0; k < n; ++k) {
        if (k % 32 == 0) {  // the corner moves slowly; the filter need not follow every sample
            a = float(1.0 - std::exp(-kTwoPi * cutoff / kRate));
            cutoff *= glide32;
        }
        float x = Noise(uint32_t(k) + nb.seed * 7919U);
        y1 += a * (x - y1);
        y2 += a * (y1 - y2);
        float v = nb.high ? x - y2 : y2;
        float env = float(level);
        if (k < attackN) env *= float(k) / attackN;
        if (n - k < releaseN) env *= float(n - k) / releaseN;
        b.Add(start + k, nb.amp * env * v);
        level *= fall;
    }
}

// A meow: a voiced tone whose pitch rises and falls while a formant opens and closes ("m-e-ow").
struct Meow {
    float pitchStart, pitchPeak, pitchEnd;
    float amp = 0.5f;
};

void AddMeow(Buffer& b, float at, float dur, const Meow& m) {
    constexpr int HARMONICS = 7;
    long start = long(at * kRate);
    long n = long(dur * kRate);
    Phase phase = 0, wobble = 0;
    const Phase wobbleStep = Step(6.0);
    float weight[HARMONICS] = {};
    float pitch = m.pitchStart;
    for (long k = 0; k < n; ++k) {
        float x = float(k) / n;
        if (k % 32 == 0) {  // pitch and formant glide slowly; follow them every 32 samples
            pitch = x < 0.3f ? m.pitchStart + (m.pitchPeak - m.pitchStart) * (x / 0.3f)
                             : m.pitchPeak + (m.pitchEnd - m.pitchPeak) * ((x - 0.3f) / 0.7f);
            float formant = x < 0.35f ? 900 + 1100 * (x / 0.35f) : 2000 - 1300 * ((x - 0.35f) / 0.65f);
            for (int h = 0; h < HARMONICS; ++h) {
                float d = ((h + 1) * pitch - formant) / 600.0f;
                weight[h] = 2.0f * std::exp(-d * d) / float(h + 1);
            }
        }
        phase += Step(pitch * (1.0f + 0.012f * Sine()(wobble)));
        wobble += wobbleStep;
        float v = 0;
        for (int h = 0; h < HARMONICS; ++h) v += weight[h] * Sine()(Phase(h + 1) * phase);
        float env = std::min(1.0f, x / 0.08f) * std::min(1.0f, (1.0f - x) / 0.35f);
        b.Add(start + k, m.amp * env * v);
    }
}

// A bell: a few inharmonic partials, the higher ones dying first.
void AddBell(Buffer& b, float at, float dur, float f, float amp) {
    const float ratios[] = {1.0f, 2.76f, 5.4f};
    const float levels[] = {1.0f, 0.45f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        Tone t;
        t.f0 = f * ratios[i];
        t.amp = amp * levels[i];
        t.attack = 0.002f;
        t.decay = 5.0f + 6.0f * i;
        t.release = 0.05f;
        AddTone(b, at, dur, t);
    }
}

// One line of music on a grid of steps: a note number plays one step, HOLD stretches the note
// before it by a step, 0 is silence.
constexpr int HOLD = -1;

struct Instrument {
    Wave wave = Wave::Sine;
    float amp = 0.2f;
    float attack = 0.01f;
    float decay = 3;
    float release = 0.08f;
    int transpose = 0;
    float vibrato = 0;
};

void AddLine(Buffer& b, float step, const std::vector<int>& notes, const Instrument& ins) {
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] <= 0) continue;
        size_t len = 1;
        while (i + len < notes.size() && notes[i + len] == HOLD) ++len;
        Tone t;
        t.f0 = Midi(notes[i] + ins.transpose);
        t.amp = ins.amp;
        t.wave = ins.wave;
        t.attack = ins.attack;
        t.decay = ins.decay;
        t.release = ins.release;
        t.vibrato = ins.vibrato;
        AddTone(b, float(i) * step, float(len) * step + ins.release, t);
    }
}

// Scales a clip to its loudness in the mix plan (never past its peak ceiling) and gives it the
// plan's voice limit. A clip the plan does not know is an error of this file, made plain.
engine::AudioClipRef Finish(Buffer& b, const std::string& name) {
    size_t n = b.s.size();
    size_t edge = b.loop ? 0 : std::min(n / 2, size_t(0.003f * kRate));  // no click at either end
    for (size_t i = 0; i < edge; ++i) {
        b.s[i] *= float(i) / edge;
        b.s[n - 1 - i] *= float(i) / edge;
    }
    const MixPlan::Clip* plan = MixPlan::Find(name);
    float scale = 0;
    if (!plan) {
        engine::Debug::LogError("sound \"" + name + "\" is not in the mix plan: it stays silent");
    } else {
        float busDb = MixPlan::BusGainDb(plan->bus);
        float loud = engine::AudioMeter::Loudness(b.s, SoundSynth::SAMPLE_RATE);
        float peak = engine::AudioMeter::Peak(b.s);
        if (peak > 0)
            scale = std::min(engine::AudioMeter::FromDb(plan->loudness - busDb - loud),
                             engine::AudioMeter::FromDb(plan->peakCeiling - busDb) / peak);
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = SoundSynth::SAMPLE_RATE;
    clip->channels = 1;
    if (plan) {
        clip->maxVoices = plan->maxVoices;
        clip->stagger = plan->stagger;
    }
    clip->samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float v = std::clamp(b.s[i] * scale, -1.0f, 1.0f);
        clip->samples[i] = int16_t(v * 32767.0f + (v < 0 ? -0.5f : 0.5f));
    }
    return clip;
}

engine::AudioClipRef Click() {
    Buffer b(0.06f);
    AddTone(b, 0, 0.06f, {.f0 = 1300, .f1 = 900, .amp = 0.8f, .attack = 0.001f, .decay = 60, .wave = Wave::Soft});
    AddNoise(b, 0, 0.006f, {.amp = 0.3f, .decay = 0, .cutoff0 = 6000, .seed = 2});
    return Finish(b, "sfxClick");
}

// A bubble's "plip": a quick rise that rings on for a moment, so the reward of a shot carries
// enough energy to stand over the music without a louder peak.
engine::AudioClipRef Touched() {
    Buffer b(0.2f);
    AddTone(b, 0, 0.04f, {.f0 = 420, .f1 = 1050, .amp = 0.8f, .attack = 0.002f, .release = 0.004f});
    AddTone(b, 0.036f, 0.16f, {.f0 = 1050, .f1 = 1200, .amp = 0.8f, .attack = 0.004f, .decay = 13});
    AddNoise(b, 0, 0.008f, {.amp = 0.25f, .decay = 0, .cutoff0 = 5000, .seed = 3});
    return Finish(b, "sfxTouched");
}

engine::AudioClipRef Drop() {
    Buffer b(0.26f);
    AddTone(b, 0, 0.25f, {.f0 = 900, .f1 = 250, .amp = 0.8f, .attack = 0.003f, .decay = 9, .wave = Wave::Soft});
    return Finish(b, "sfxDrop");
}

engine::AudioClipRef Throw() {
    Buffer b(0.26f);
    AddNoise(b, 0, 0.25f, {.amp = 0.9f, .attack = 0.05f, .decay = 8, .cutoff0 = 600, .cutoff1 = 3200, .seed = 4});
    AddTone(b, 0, 0.2f, {.f0 = 260, .f1 = 520, .amp = 0.2f, .attack = 0.02f, .decay = 12});
    return Finish(b, "sfxThrow");
}

engine::AudioClipRef Arrow() {
    Buffer b(0.05f);
    AddTone(b, 0, 0.05f, {.f0 = 1600, .f1 = 1900, .amp = 0.6f, .attack = 0.002f, .decay = 50});
    return Finish(b, "sfxArrow");
}

// A crack on top of the low body: a phone or laptop speaker plays nothing under about 300 Hz,
// and the blast must still be the loudest hit of play there.
engine::AudioClipRef Bomb() {
    Buffer b(0.8f);
    AddNoise(b, 0, 0.12f, {.amp = 0.9f, .attack = 0.001f, .decay = 28, .cutoff0 = 900, .high = true, .seed = 6});
    AddNoise(b, 0, 0.8f, {.amp = 1.0f, .attack = 0.002f, .decay = 4.5f, .cutoff0 = 3500, .cutoff1 = 450, .seed = 5});
    AddTone(b, 0, 0.6f, {.f0 = 110, .f1 = 40, .amp = 0.5f, .attack = 0.002f, .decay = 7});
    for (float& v : b.s) v = std::tanh(1.6f * v);  // a little grit
    return Finish(b, "sfxBomb");
}

engine::AudioClipRef Thunder() {
    Buffer b(1.3f);
    const float cracks[] = {0.0f, 0.05f, 0.13f, 0.27f};
    for (int i = 0; i < 4; ++i)
        AddNoise(b, cracks[i], 0.1f,
                 {.amp = 0.7f - 0.12f * i, .decay = 30, .cutoff0 = 7000, .cutoff1 = 2500, .seed = 10U + i});
    AddNoise(b, 0.03f, 1.25f,
             {.amp = 1.2f, .attack = 0.08f, .decay = 2.6f, .cutoff0 = 400, .cutoff1 = 120, .seed = 20});
    return Finish(b, "sfxThunder");
}

engine::AudioClipRef Ice() {
    Buffer b(0.5f);
    const float partials[] = {2637, 3520, 4186, 5274};
    for (int i = 0; i < 4; ++i)
        AddTone(b, 0.015f * i, 0.45f, {.f0 = partials[i], .amp = 0.4f, .attack = 0.001f, .decay = 10.0f + 2 * i});
    AddNoise(b, 0, 0.06f, {.amp = 0.4f, .decay = 40, .cutoff0 = 3000, .high = true, .seed = 30});
    return Finish(b, "ice");
}

// A run of notes, each a step long, the last one held for `last` seconds.
void AddRun(Buffer& b, float at, const std::vector<int>& notes, float step, float last, Wave wave, float amp) {
    for (size_t i = 0; i < notes.size(); ++i) {
        bool isLast = i + 1 == notes.size();
        AddTone(b, at + step * float(i), isLast ? last : step * 1.6f,
                {.f0 = Midi(notes[i]),
                 .amp = amp,
                 .attack = 0.005f,
                 .decay = isLast ? 2.5f : 8,
                 .release = 0.04f,
                 .wave = wave,
                 .vibrato = isLast ? 0.004f : 0});
    }
}

engine::AudioClipRef Victory1() {
    Buffer b(0.5f);
    AddRun(b, 0, {84, 88, 91, 96}, 0.06f, 0.3f, Wave::Triangle, 0.5f);
    return Finish(b, "sfxVictory1");
}

engine::AudioClipRef Victory2() {
    Buffer b(1.2f);
    AddRun(b, 0, {67, 72, 76, 79, 84}, 0.11f, 0.7f, Wave::Soft, 0.5f);
    for (int note : {72, 76, 79})
        AddTone(
            b, 0.44f, 0.75f,
            {.f0 = Midi(note), .amp = 0.18f, .attack = 0.03f, .decay = 2.5f, .release = 0.1f, .wave = Wave::Triangle});
    return Finish(b, "sfxVictory2");
}

engine::AudioClipRef Victory3() {
    Buffer b(1.4f);
    AddRun(b, 0, {72, 76, 79, 76, 77, 81, 84}, 0.1f, 0.8f, Wave::Triangle, 0.5f);
    for (int note : {60, 67, 72, 76})
        AddTone(b, 0.6f, 0.8f,
                {.f0 = Midi(note), .amp = 0.15f, .attack = 0.02f, .decay = 2.5f, .release = 0.1f, .wave = Wave::Soft});
    AddBell(b, 0.6f, 0.8f, Midi(96), 0.12f);
    return Finish(b, "sfxVictory3");
}

engine::AudioClipRef Failed1() {
    Buffer b(1.75f);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        bool isLast = i == 3;
        AddTone(b, 0.3f * i, isLast ? 0.85f : 0.28f,
                {.f0 = Midi(notes[i]),
                 .f1 = isLast ? Midi(notes[i]) * 0.97f : 0,
                 .amp = 0.5f,
                 .attack = 0.02f,
                 .decay = isLast ? 1.5f : 2,
                 .release = 0.06f,
                 .wave = Wave::Reed,
                 .vibrato = isLast ? 0.012f : 0});
    }
    return Finish(b, "sfxFailed1");
}

engine::AudioClipRef Failed2() {
    Buffer b(0.95f);
    AddTone(b, 0, 0.35f,
            {.f0 = Midi(64), .amp = 0.5f, .attack = 0.01f, .decay = 3, .release = 0.05f, .wave = Wave::Reed});
    AddTone(b, 0.35f, 0.6f,
            {.f0 = Midi(60),
             .f1 = Midi(59),
             .amp = 0.5f,
             .attack = 0.01f,
             .decay = 2.5f,
             .release = 0.1f,
             .wave = Wave::Reed});
    return Finish(b, "sfxFailed2");
}

engine::AudioClipRef Cat(const std::string& name, float dur, Meow m) {
    Buffer b(dur);
    AddMeow(b, 0, dur, m);
    return Finish(b, name);
}

engine::AudioClipRef ActiveBird() {
    Buffer b(0.45f);
    for (int i = 0; i < 3; ++i)
        AddTone(b, 0.09f * i, 0.07f, {.f0 = 2200, .f1 = 3600, .amp = 0.5f, .attack = 0.004f, .decay = 15});
    AddTone(b, 0.3f, 0.12f,
            {.f0 = 3400, .f1 = 2600, .amp = 0.5f, .attack = 0.004f, .decay = 10, .vibrato = 0.03f, .vibratoRate = 40});
    return Finish(b, "sfxActivebird");
}

// Three wing beats: a feathery rush with a light thump under it, the rush high enough to be heard
// on a small speaker.
engine::AudioClipRef Swingflap() {
    Buffer b(0.36f);
    for (int i = 0; i < 3; ++i) {
        AddNoise(b, 0.12f * i, 0.08f,
                 {.amp = 0.9f, .attack = 0.01f, .decay = 25, .cutoff0 = 2600, .cutoff1 = 900, .seed = 40U + i});
        AddTone(b, 0.12f * i, 0.06f, {.f0 = 190, .f1 = 120, .amp = 0.15f, .attack = 0.005f, .decay = 30});
    }
    return Finish(b, "sfxSwingflap");
}

engine::AudioClipRef WinStar(int index) {
    const int notes[] = {88, 91, 96};
    Buffer b(0.7f);
    AddBell(b, 0, 0.7f, Midi(notes[std::clamp(index, 0, 2)]), 0.5f);
    AddNoise(b, 0, 0.12f, {.amp = 0.25f, .decay = 25, .cutoff0 = 5000, .high = true, .seed = 50U + uint32_t(index)});
    return Finish(b, "winstar" + std::to_string(index + 1));
}

// Soft music-box loop over C, Am, F, G; four bars of quarter-note steps at 100 beats a minute.
engine::AudioClipRef MenuMusic() {
    const float beat = 0.6f;
    Buffer b(16 * beat, true);
    AddLine(b, beat, {76, 79, 81, 79, 76, 72, 74, HOLD, 72, 74, 76, 77, 79, HOLD, 74, HOLD},
            {.wave = Wave::Soft, .amp = 0.22f, .attack = 0.008f, .decay = 2.2f, .release = 0.3f});
    const int roots[] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::vector<int> arp;
    for (int bar = 0; bar < 4; ++bar) {
        const int* c = chords[bar];
        for (int n : {c[0], c[1], c[2], c[1], c[0] + 12, c[1], c[2], c[1]}) arp.push_back(n);
        AddTone(b, bar * 4 * beat, 2 * beat,
                {.f0 = Midi(roots[bar]), .amp = 0.2f, .attack = 0.02f, .decay = 1.5f, .release = 0.2f});
        AddTone(b, (bar * 4 + 2) * beat, 2 * beat,
                {.f0 = Midi(roots[bar] + 7), .amp = 0.14f, .attack = 0.02f, .decay = 1.5f, .release = 0.2f});
    }
    AddLine(b, beat / 2, arp, {.wave = Wave::Sine, .amp = 0.07f, .attack = 0.005f, .decay = 5, .release = 0.12f});
    return Finish(b, "menuMusic");
}

// A brighter loop over G, Em, C, D; four bars of eighth-note steps at 120 beats a minute.
engine::AudioClipRef GameMusic() {
    const float step = 0.25f;
    Buffer b(32 * step, true);
    AddLine(b, step, {74, HOLD, 71, 74, 79, HOLD, 78, 76, 76, HOLD, 71, 76,   79, HOLD, 76, 74,
                      72, HOLD, 76, 79, 84, HOLD, 83, 81, 78, HOLD, 81, HOLD, 74, 76,   78, HOLD},
            {.wave = Wave::Triangle, .amp = 0.2f, .attack = 0.006f, .decay = 3, .release = 0.08f, .vibrato = 0.003f});
    const int roots[] = {43, 40, 36, 38};
    const int chords[4][3] = {{62, 67, 71}, {59, 64, 67}, {60, 64, 67}, {62, 66, 69}};
    std::vector<int> bass;
    for (int bar = 0; bar < 4; ++bar) {
        for (int i = 0; i < 4; ++i) {
            bass.push_back(roots[bar]);
            bass.push_back(roots[bar] + 12);
        }
        for (int i = 0; i < 4; ++i)
            for (int n : chords[bar])
                AddTone(
                    b, (bar * 8 + 2 * i + 1) * step, 0.6f * step,
                    {.f0 = Midi(n), .amp = 0.04f, .attack = 0.005f, .decay = 8, .release = 0.05f, .wave = Wave::Soft});
    }
    AddLine(b, step, bass, {.wave = Wave::Soft, .amp = 0.18f, .attack = 0.005f, .decay = 6, .release = 0.05f});
    for (int i = 0; i < 32; ++i)
        AddNoise(b, (i + 0.5f) * step, 0.04f,
                 {.amp = 0.05f, .decay = 60, .cutoff0 = 4000, .high = true, .seed = 100U + uint32_t(i)});
    return Finish(b, "gameMusic");
}

}  // namespace

std::vector<engine::AudioClipRef> SoundSynth::Bank::All() const {
    std::vector<engine::AudioClipRef> all = {click,  touched,  drop,       throwShot, arrow,     bomb,     thunder,
                                             ice,    victory1, victory2,   victory3,  failed1,   failed2,  catThrow,
                                             catWin, catLose,  activeBird, swingflap, menuMusic, gameMusic};
    all.insert(all.end(), winStars.begin(), winStars.end());
    return all;
}

const SoundSynth::Bank& SoundSynth::Get() {
    static const Bank bank = [] {
        Bank k;
        k.click = Click();
        k.touched = Touched();
        k.drop = Drop();
        k.throwShot = Throw();
        k.arrow = Arrow();
        k.bomb = Bomb();
        k.thunder = Thunder();
        k.ice = Ice();
        k.victory1 = Victory1();
        k.victory2 = Victory2();
        k.victory3 = Victory3();
        k.failed1 = Failed1();
        k.failed2 = Failed2();
        k.catThrow = Cat("sfxCatThrow", 0.2f, {650, 850, 600, 0.5f});
        k.catWin = Cat("sfxCatWin", 0.55f, {600, 1000, 900, 0.5f});
        k.catLose = Cat("sfxCatLose", 0.8f, {750, 800, 380, 0.5f});
        k.activeBird = ActiveBird();
        k.swingflap = Swingflap();
        for (int i = 0; i < 3; ++i) k.winStars.push_back(WinStar(i));
        k.menuMusic = MenuMusic();
        k.gameMusic = GameMusic();
        return k;
    }();
    return bank;
}
