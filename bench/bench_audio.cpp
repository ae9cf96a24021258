// Synthesis time for the game's sounds: the whole set as made at start (target: under
// 150 ms), the same on one thread, and each clip alone to show where the time goes.
// Depends on the audio module's Synth and Google Benchmark.
#include "platform/audio/Synth.h"

#include <benchmark/benchmark.h>

namespace {

using bw::audio::Ambience;
using bw::audio::Clip;
using bw::audio::RifleClass;
using bw::audio::Synth;

// Every benchmark builds its Synth from this one seed, so timings from separate runs compare the
// same request.
constexpr std::uint64_t kSeed = 1;

void BM_GenerateAllAtStart(benchmark::State& state) {
    const Synth synth(kSeed);
    // The Synth is built before the loop, so only generating the set is timed, not the
    // constructor.
    for (auto _ : state) benchmark::DoNotOptimize(synth.GenerateAll());
    // The label is only text printed beside the result; a slower run still passes.
    state.SetLabel("budget 150 ms");
}
// Wall-clock time is needed here: by default the library counts only the benchmark thread's CPU
// time, which would leave out work done on other threads.
BENCHMARK(BM_GenerateAllAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GenerateAllOneThread(benchmark::State& state) {
    const Synth synth(kSeed);
    for (auto _ : state) benchmark::DoNotOptimize(synth.GenerateAll(1));
}
BENCHMARK(BM_GenerateAllOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// `make` must return a clip of the same length on every pass, because the counter multiplies the
// last pass's frame count by the iterations. A 2 s clip made 100 times in 0.5 s gives 2 * 100 /
// 0.5 = 400.
template <typename Make>
void RunClip(benchmark::State& state, Make make) {
    const Synth synth(kSeed);
    std::size_t frames = 0;
    for (auto _ : state) {
        // The clip lives for one pass, so freeing its samples is timed along with making them.
        Clip clip = make(synth);
        frames = clip.FrameCount();
        benchmark::DoNotOptimize(clip.samples.data());
    }
    // Seconds of sound made per second of work.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(frames) / bw::audio::kSampleRate * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_MenuMusic(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.MenuMusic(); }); }
void BM_AmbienceForest(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.AmbienceLoop(Ambience::Forest); }); }
void BM_AmbienceRain(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.AmbienceLoop(Ambience::Rain); }); }
void BM_AmbienceSnowWind(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.AmbienceLoop(Ambience::SnowWind); }); }
void BM_RifleHeavy(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.RifleShot(RifleClass::Heavy); }); }
void BM_Reload(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.Reload(); }); }
void BM_Footstep(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.FootstepGrass(0); }); }
void BM_LevelCompleteSting(benchmark::State& s) { RunClip(s, [](const Synth& y) { return y.LevelCompleteSting(); }); }

// Without UseRealTime, these clip benchmarks take both their time and the x_realtime rate from CPU
// time.
BENCHMARK(BM_MenuMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmbienceForest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmbienceRain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmbienceSnowWind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RifleHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Footstep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelCompleteSting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
