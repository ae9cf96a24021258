// FoleySounds: footsteps from a low-passed thud and grains of high-passed noise, and a
// click from two quickly decaying partials.
// Depends on FoleySounds.h, the filters, Random and SoundShaping.
#include "platform/audio/FoleySounds.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/Random.h"
#include "platform/audio/SignalBuffer.h"
#include "platform/audio/SoundShaping.h"

#include <cmath>

namespace bw::audio {

Clip MakeFootstepGrass(int variant, std::uint64_t seed) {
    Random rng(seed ^ (0x9E37ull * static_cast<std::uint64_t>(variant + 1)));
    const double length = rng.Range(0.30f, 0.38f);
    SignalBuffer out(1, FramesFor(length));
    float* d = out.Data();
    const std::size_t n = out.Frames();
    const double dt = 1.0 / kSampleRate;

    const double toeAt = rng.Range(0.07f, 0.11f);
    const float toeGain = rng.Range(0.5f, 0.8f);
    Biquad thudLp(Biquad::Kind::LowPass, rng.Range(180.0f, 260.0f), 0.9);
    OnePoleFilter rustleHp(OnePoleFilter::Kind::HighPass, rng.Range(1400.0f, 2200.0f));
    Biquad rustleLp(Biquad::Kind::LowPass, rng.Range(6000.0f, 8500.0f), 0.7);
    OnePoleFilter brushHp(OnePoleFilter::Kind::HighPass, 1200.0);
    float grain = 0.0f;  // level of the current grass-blade snap
    const float grainStep = static_cast<float>(std::exp(-dt / 0.0018));

    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) * dt;
        // Heel and toe each press the ground, the heel harder.
        auto press = [](double x, double tau) {
            return x < 0.0 ? 0.0 : (x < 0.006 ? x / 0.006 : std::exp(-(x - 0.006) / tau));
        };
        double heel = press(t, 0.035);
        double toe = press(t - toeAt, 0.030) * toeGain;
        float thud = thudLp.Process(rng.White()) * static_cast<float>((heel + toe) * 2.2);

        // Blades snap at random while the foot rolls, denser under pressure.
        double density = 0.004 + 0.05 * (press(t, 0.08) + press(t - toeAt, 0.09) * toeGain);
        if (rng.Unit() < density) grain = std::max(grain, rng.Range(0.3f, 1.0f));
        float rustle = rustleLp.Process(rustleHp.Process(rng.White())) * grain;
        grain *= grainStep;
        // A soft continuous brush under the snaps.
        float brush = brushHp.Process(rng.White()) * 0.12f * static_cast<float>(heel + toe);

        d[i] = thud + rustle * 0.8f + brush;
    }
    FadeEdges(out, 0.001, 0.04);
    return out.ToClip(0.5f, false);
}

Clip MakeUiClick(std::uint64_t seed) {
    Random rng(seed);
    SignalBuffer out(1, FramesFor(0.03));
    float* d = out.Data();
    const double dt = 1.0 / kSampleRate;
    Oscillator body(Waveform::Sine, 1750.0);
    Oscillator bright(Waveform::Sine, 3900.0);
    OnePoleFilter hp(OnePoleFilter::Kind::HighPass, 4000);
    for (std::size_t i = 0; i < out.Frames(); ++i) {
        double t = static_cast<double>(i) * dt;
        float v = body.Next() * static_cast<float>(std::exp(-t / 0.0045)) +
                  bright.Next() * 0.35f * static_cast<float>(std::exp(-t / 0.002));
        if (t < 0.001) v += hp.Process(rng.White()) * 0.3f * static_cast<float>(1.0 - t / 0.001);
        d[i] = v;
    }
    FadeEdges(out, 0.0003, 0.008);
    return out.ToClip(0.5f, false);
}

}  // namespace bw::audio
