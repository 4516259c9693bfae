// The sound path's costs: one 1024-sample block of the mixer with its master stage (what the
// audio thread does every 23 ms), and the loudness measure the synthesizer runs once per clip.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/AudioMeter.h"
#include "engine/Mixer.h"

namespace {

engine::AudioClipRef Tone(float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->samples.resize(size_t(seconds * float(c->sampleRate)));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t(12000 * std::sin(0.05 * double(i)));
    return c;
}

void BM_MixerBlock(benchmark::State& state) {
    engine::Mixer mixer(44100);
    engine::AudioClipRef clip = Tone(4.0f);
    for (int i = 0; i < state.range(0); ++i)
        mixer.Play(clip, {.loop = true, .volume = 0.2f, .pitch = 1.0f + 0.05f * i});
    std::vector<float> out(1024);
    for (auto _ : state) {
        mixer.Render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerBlock)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_LoudnessOfAMusicLoop(benchmark::State& state) {
    std::vector<float> loop(size_t(9.6 * 44100));
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = 0.3f * float(std::sin(0.03 * double(i)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::AudioMeter::Loudness(loop, 44100));
}
BENCHMARK(BM_LoudnessOfAMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
