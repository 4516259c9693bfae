// sounddump: writes every clip of the game and both music loops to WAV files (16-bit mono), and
// prints each one's peak and loudness, then the loudness of the moments a player hears together.
//   sounddump [OUT_DIR]        (default: sounds/)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/MixPlan.h"
#include "content/SoundSynth.h"
#include "engine/AudioMeter.h"
#include "engine/Mixer.h"

namespace fs = std::filesystem;
namespace meter = engine::AudioMeter;

namespace {

// Shifts take the lowest byte first, so the output is little-endian, as WAV requires, whatever the
// host's byte order: 0x01020304 is written as 04 03 02 01.
void Put32(std::ofstream& f, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& f, uint16_t v) {
    f.put(char(v & 0xff));
    f.put(char(v >> 8));
}

bool WriteWav(const fs::path& path, const std::vector<float>& x, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Two bytes per mono sample. The RIFF size field leaves out its own first 8 bytes, so it is
    // the 44-byte header less 8, plus the data: 100 samples give 200 data bytes and a size of 236.
    uint32_t bytes = uint32_t(x.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, 1);
    Put32(f, uint32_t(rate));
    Put32(f, uint32_t(rate * 2));
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (float v : x) {
        // The upper limit is one step below 1.0 because 1.0 * 32768 would not fit in int16_t,
        // while -1.0 maps exactly to -32768. The cast then drops the fraction, rounding toward
        // zero.
        float c = std::max(-1.0f, std::min(v, 32767.0f / 32768.0f));
        Put16(f, uint16_t(int16_t(c * 32768.0f)));
    }
    return bool(f);
}

struct Moment {
    std::string name;
    std::vector<float> mix;
};

// Column order and widths must stay in step with PrintHeader.
void PrintRow(const std::string& name, const std::vector<float>& x) {
    const int rate = SoundSynth::SAMPLE_RATE;
    float lufs = meter::Loudness(x, rate);
    std::printf("%-24s %8.1f %8.1f %8.1f %7zu\n", name.c_str(), meter::PeakDb(x), lufs,
                meter::SmallSpeakerLoss(x, rate), meter::ClippedSamples(x));
}

void PrintHeader(const char* what) {
    std::printf("\n%-24s %8s %8s %8s %7s\n", what, "peak dB", "LUFS", "HP300 -", "clipped");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("sounds");
    std::error_code ec;
    // With the error_code overload a failure is reported through ec instead of thrown, and a
    // directory that already exists is no error.
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "sounddump: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    const SoundSynth::Bank& bank = SoundSynth::Get();
    const int rate = SoundSynth::SAMPLE_RATE;

    PrintHeader("clip");
    for (const engine::AudioClipRef& clip : bank.All()) {
        std::vector<float> x = meter::ToFloat(*clip);
        PrintRow(clip->name, x);
        if (!WriteWav(out / (clip->name + ".wav"), x, rate)) {
            std::fprintf(stderr, "sounddump: cannot write %s\n", (out / (clip->name + ".wav")).c_str());
            return 1;
        }
    }

    // Each moment goes through the game's own mixer and master stage, at the volumes the game
    // plays it: its bus gain, and a pop's combo step.
    std::vector<Moment> moments;
    struct Hit {
        engine::AudioClipRef clip;
        float at = 0;        // seconds
        // An index into MixPlan::PopCombo(). Step 0 is a real step with its own gain and pitch, so
        // "none" has to be negative.
        int comboStep = -1;  // -1: not a pop in a chain
    };
    // Builds a fresh mixer for each moment, so no voice or master-stage state carries over from
    // the one before, and stores the render for the second table.
    auto mix = [&](const std::string& name, const std::vector<Hit>& hits) {
        engine::Mixer mixer(rate);
        float end = 0;
        for (const Hit& h : hits) {
            // A clip without a plan entry plays at 0 dB. The combo step's gain is added in
            // decibels, which multiplies the linear volumes.
            const MixPlan::Clip* plan = MixPlan::Find(h.clip->name);
            float db = plan ? MixPlan::BusGainDb(plan->bus) : 0.0f, pitch = 1;
            if (h.comboStep >= 0) {
                const MixPlan::ComboStep& step = MixPlan::PopCombo()[size_t(h.comboStep)];
                db += step.gainDb;
                pitch = step.pitch();
            }
            mixer.Play(h.clip, {.volume = meter::FromDb(db), .pitch = pitch, .delay = h.at});
            // Pitch changes the playing time: a 1 s clip at pitch 2 that starts at 0.5 s ends at
            // 1.0 s. The latest end among the hits sets the render length.
            end = std::max(end, h.at + h.clip->length() / pitch);
        }
        // The cast drops a partial frame, so one is added to cover the tail.
        moments.push_back({name, mixer.Render(size_t(end * float(rate)) + 1)});
    };
    mix("shot", {{bank.catThrow}, {bank.throwShot}});
    for (size_t i = 0; i < MixPlan::PopCombo().size(); ++i)
        mix(i == 0 ? "pop" : "pop, combo step " + std::to_string(i), {{bank.touched, 0, int(i)}});
    mix("bomb", {{bank.bomb}});
    mix("game music", {{bank.gameMusic}});
    mix("menu music", {{bank.menuMusic}});
    mix("victory (cat + sting)", {{bank.catWin}, {bank.victory2}});
    mix("win menu", {{bank.victory3}});
    mix("star 3", {{bank.winStars[2]}});
    mix("defeat", {{bank.failed1}, {bank.catLose}});
    std::vector<Hit> worst = {{bank.gameMusic}, {bank.bomb, 0.5f}, {bank.thunder, 0.5f}};
    // Four overlapping pops, each one stagger after the last, starting with the bomb and thunder.
    // Step 7 is indexed unchecked, so PopCombo() must hold at least eight steps.
    for (int i = 0; i < 4; ++i) worst.push_back({bank.touched, 0.5f + bank.touched->stagger * float(i), 7});
    mix("bomb+thunder+pops+music", worst);

    PrintHeader("moment");
    for (const Moment& m : moments) {
        // Measures the float render itself, before WriteWav limits it to the 16-bit range.
        PrintRow(m.name, m.mix);
        WriteWav(out / ("moment-" + m.name.substr(0, m.name.find(' ')) + ".wav"), m.mix, rate);
    }
    std::printf(
        "\nLUFS: K-weighted, loudest 400 ms. HP300 -: what a 300 Hz high-pass takes off\n(dB, unweighted, loudest 400 "
        "ms).\n");
    return 0;
}
