// Cost of the audio callback's mixing: every channel busy with a looping clip (half mono, half
// stereo), one device buffer per iteration. A buffer of 1024 frames is 23 ms of sound; the
// mixing must stay a small share of that on a phone, so it is reported as times real time.
// Depends on the audio module's ChannelMixer and Google Benchmark.
#include "platform/audio/ChannelMixer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using bw::audio::ChannelMixer;
using bw::audio::Clip;
using bw::audio::kSampleRate;

Clip Tone(int channels, std::size_t frames) {
  Clip c;
  c.channels = channels;
  c.loopable = true;
  c.samples.resize(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = static_cast<std::int16_t>(static_cast<int>((i * 37) % 20000) - 10000);
  return c;
}

void BM_MixBuffer(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  constexpr std::size_t kFrames = 1024;
  ChannelMixer mixer(channels);
  mixer.AddClip(Tone(1, 30000));
  mixer.AddClip(Tone(2, 44100));
  for (int c = 0; c < channels; ++c) mixer.Start(c, static_cast<std::size_t>(c % 2), 0.3f, true);
  std::vector<std::int16_t> out(2 * kFrames);
  for (auto _ : state) {
    mixer.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kFrames) / kSampleRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixBuffer)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
