// sounddump: writes every clip of the game and both music loops to WAV files (16-bit mono), and
// prints each one's peak and loudness, then the loudness of the moments a player hears together.
//   sounddump [OUT_DIR]        (default: sounds/)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/SoundSynth.h"
#include "engine/AudioMeter.h"

namespace fs = std::filesystem;
namespace meter = engine::AudioMeter;

namespace {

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
        float c = std::max(-1.0f, std::min(v, 32767.0f / 32768.0f));
        Put16(f, uint16_t(int16_t(c * 32768.0f)));
    }
    return bool(f);
}

struct Moment {
    std::string name;
    std::vector<float> mix;
};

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

    auto f = [](const engine::AudioClipRef& c) { return meter::ToFloat(*c); };
    std::vector<Moment> moments;
    auto together = [&](const std::string& name, std::vector<engine::AudioClipRef> clips, float gain) {
        std::vector<float> mix;
        for (auto& c : clips) meter::MixInto(mix, f(c), 0, gain);
        moments.push_back({name, mix});
    };
    together("shot", {bank.catThrow, bank.throwShot}, 1.0f);
    together("pop", {bank.touched}, 1.0f);
    together("bomb", {bank.bomb}, 1.0f);
    together("game music", {bank.gameMusic}, 0.6f);
    together("menu music", {bank.menuMusic}, 0.6f);
    together("victory (cat + sting)", {bank.catWin, bank.victory2}, 1.0f);
    together("win menu", {bank.victory3}, 1.0f);
    together("star 3", {bank.winStars[2]}, 1.0f);
    together("defeat", {bank.failed1, bank.catLose}, 1.0f);

    PrintHeader("moment");
    for (const Moment& m : moments) {
        PrintRow(m.name, m.mix);
        WriteWav(out / ("moment-" + m.name.substr(0, m.name.find(' ')) + ".wav"), m.mix, rate);
    }
    std::printf(
        "\nLUFS: K-weighted, loudest 400 ms. HP300 -: what a 300 Hz high-pass takes off\n(dB, unweighted, loudest 400 "
        "ms).\n");
    return 0;
}
