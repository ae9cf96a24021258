// WeaponSounds: rifle shots built from filtered noise bursts and a pitch-dropping thump,
// and a reload built from resonant metal clicks.
// Depends on WeaponSounds.h, the filters, Random and SoundShaping.
#include "platform/audio/WeaponSounds.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/Random.h"
#include "platform/audio/SignalBuffer.h"
#include "platform/audio/SoundShaping.h"

#include <array>
#include <cmath>
#include <vector>

namespace bw::audio {
namespace {

struct ShotShape {
    double length;      // seconds of the whole clip
    double crackTau;    // decay of the supersonic crack
    double crackHp;     // high-pass on the crack, Hz
    double boomCutoff;  // low-pass on the muzzle blast noise, Hz
    double boomTau;
    float boomGain;
    double thumpStartHz, thumpEndHz, thumpTau;
    float thumpGain;
    double tailCutoff;  // low-pass on the reverb tail, Hz
    double tailTau;
    float tailGain;
};

ShotShape ShapeFor(RifleClass rifle) {
    switch (rifle) {
        case RifleClass::Light:
            return {0.9, 0.0035, 2500, 1100, 0.045, 0.55f, 150, 85, 0.030, 0.45f, 2000, 0.16, 0.10f};
        case RifleClass::Medium:
            return {1.4, 0.0050, 2000, 650, 0.080, 0.85f, 105, 55, 0.055, 0.75f, 1400, 0.32, 0.14f};
        case RifleClass::Heavy:
            return {2.0, 0.0070, 1600, 380, 0.130, 1.00f, 78, 38, 0.090, 1.00f, 900, 0.55, 0.18f};
    }
    return ShapeFor(RifleClass::Medium);
}

}  // namespace

Clip MakeRifleShot(RifleClass rifle, std::uint64_t seed) {
    const ShotShape s = ShapeFor(rifle);
    Random rng(seed);
    const std::size_t n = FramesFor(s.length);
    const double dt = 1.0 / kSampleRate;

    // The dry shot in mono; echoes are delayed copies of it.
    std::vector<float> dry(n, 0.0f);
    {
        OnePoleFilter crackHp(OnePoleFilter::Kind::HighPass, s.crackHp);
        OnePoleFilter boomLp1(OnePoleFilter::Kind::LowPass, s.boomCutoff);
        OnePoleFilter boomLp2(OnePoleFilter::Kind::LowPass, s.boomCutoff);
        Oscillator thump(Waveform::Sine, s.thumpStartHz);
        const float crackStep = static_cast<float>(std::exp(-dt / s.crackTau));
        const float boomStep = static_cast<float>(std::exp(-dt / s.boomTau));
        const float thumpStep = static_cast<float>(std::exp(-dt / s.thumpTau));
        const double glide = std::log(s.thumpEndHz / s.thumpStartHz) / (2.0 * s.thumpTau);
        float crackEnv = 1.0f, boomEnv = 1.0f, thumpEnv = 1.0f;
        // The boom needs a head start: the low-passed noise is far quieter than its input.
        const float boomScale = static_cast<float>(3.0 * std::sqrt(kSampleRate / s.boomCutoff) / 6.0);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) * dt;
            float attack = static_cast<float>(std::min(1.0, t / 0.0003));
            float crack = crackHp.Process(rng.White()) * crackEnv * attack;
            float boomAttack = static_cast<float>(std::min(1.0, t / 0.0015));
            float boom = boomLp2.Process(boomLp1.Process(rng.White())) * boomEnv * boomAttack *
                         boomScale * s.boomGain;
            if (t < 6.0 * s.thumpTau) {
                thump.SetFrequency(s.thumpStartHz * std::exp(glide * std::min(t, 2.0 * s.thumpTau)));
            }
            float th = thump.Next() * thumpEnv * boomAttack * s.thumpGain;
            dry[i] = crack + boom + th;
            crackEnv *= crackStep;
            boomEnv *= boomStep;
            thumpEnv *= thumpStep;
        }
    }

    SignalBuffer out(2, n);
    float* d = out.Data();
    for (std::size_t i = 0; i < n; ++i) {
        d[2 * i] = dry[i];
        d[2 * i + 1] = dry[i];
    }

    // Echoes off the treeline: darker, later and wider than the shot.
    for (int side = 0; side < 2; ++side) {
        double delay = rng.Range(0.09f, 0.14f);
        float gain = 0.30f;
        for (int e = 0; e < 3; ++e) {
            auto offset = FramesFor(delay);
            OnePoleFilter dark(OnePoleFilter::Kind::LowPass, s.tailCutoff * 1.5);
            for (std::size_t i = 0; i + offset < n; ++i) {
                d[2 * (i + offset) + static_cast<std::size_t>(side)] += dark.Process(dry[i]) * gain;
            }
            delay += rng.Range(0.12f, 0.22f);
            gain *= 0.5f;
        }
    }

    // Diffuse tail: independent noise per side, swelling in just after the shot.
    for (int side = 0; side < 2; ++side) {
        OnePoleFilter lp1(OnePoleFilter::Kind::LowPass, s.tailCutoff);
        OnePoleFilter lp2(OnePoleFilter::Kind::LowPass, s.tailCutoff);
        const float step = static_cast<float>(std::exp(-dt / s.tailTau));
        float env = 1.0f;
        const float scale = static_cast<float>(std::sqrt(kSampleRate / s.tailCutoff) / 3.0);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) * dt;
            float swell = static_cast<float>(std::min(1.0, t / 0.04));
            float v = lp2.Process(lp1.Process(rng.White())) * scale * s.tailGain * env * swell * swell;
            d[2 * i + static_cast<std::size_t>(side)] += v;
            env *= step;
        }
    }

    FadeEdges(out, 0.0, std::min(0.25, s.length * 0.2));
    return out.ToClip(0.95f, false);
}

namespace {

// One metal contact: a short noise burst driving three resonances at inharmonic ratios,
// like a small steel part, plus a dry tick for the initial contact.
void AddMetalClick(std::vector<float>& out, double at, double baseHz, float gain, double ring,
                   Random& rng) {
    static constexpr std::array<double, 3> kRatios = {1.0, 2.76, 5.40};
    static constexpr std::array<float, 3> kGains = {1.0f, 0.7f, 0.45f};
    std::size_t start = FramesFor(at);
    std::size_t len = std::min(out.size() - std::min(out.size(), start), FramesFor(0.12));
    std::array<Biquad, 3> modes = {
        Biquad(Biquad::Kind::BandPass, baseHz * kRatios[0], ring),
        Biquad(Biquad::Kind::BandPass, baseHz * kRatios[1], ring * 0.8),
        Biquad(Biquad::Kind::BandPass, baseHz * kRatios[2], ring * 0.6)};
    OnePoleFilter tickHp(OnePoleFilter::Kind::HighPass, 3000);
    const std::size_t burst = FramesFor(0.0015);
    for (std::size_t i = 0; i < len; ++i) {
        float excite = i < burst ? rng.White() * (1.0f - static_cast<float>(i) / burst) : 0.0f;
        float ringing = 0.0f;
        for (std::size_t m = 0; m < modes.size(); ++m) ringing += modes[m].Process(excite) * kGains[m];
        float tick = tickHp.Process(excite) * 0.5f;
        out[start + i] += (ringing * 6.0f + tick) * gain;
    }
}

// Steel sliding on steel: band-passed noise with a rough, uneven level.
void AddSlide(std::vector<float>& out, double at, double length, float gain, Random& rng) {
    std::size_t start = FramesFor(at);
    std::size_t len = std::min(out.size() - std::min(out.size(), start), FramesFor(length));
    Biquad band(Biquad::Kind::BandPass, 3200, 1.2);
    OnePoleFilter rough(OnePoleFilter::Kind::LowPass, 60);
    for (std::size_t i = 0; i < len; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(len);
        float shape = static_cast<float>(std::sin(3.14159265 * u));
        float grit = 0.5f + std::fabs(rough.Process(rng.White())) * 8.0f;
        out[start + i] += band.Process(rng.White()) * shape * grit * gain;
    }
}

}  // namespace

Clip MakeReload(std::uint64_t seed) {
    Random rng(seed);
    std::vector<float> mono(FramesFor(1.0), 0.0f);
    auto jitter = [&](double hz) { return hz * rng.Range(0.95f, 1.05f); };
    AddMetalClick(mono, 0.04, jitter(2300), 0.8f, 40, rng);   // bolt handle up
    AddSlide(mono, 0.12, 0.14, 0.25f, rng);                   // bolt drawn back
    AddMetalClick(mono, 0.26, jitter(1900), 1.0f, 55, rng);   // hits the stop
    AddSlide(mono, 0.50, 0.11, 0.22f, rng);                   // pushed forward
    AddMetalClick(mono, 0.61, jitter(2600), 0.9f, 45, rng);   // chambers
    AddMetalClick(mono, 0.74, jitter(1500), 1.0f, 35, rng);   // handle down, locked
    AddMetalClick(mono, 0.755, jitter(3100), 0.4f, 60, rng);  // its rattle

    SignalBuffer out(1, mono.size());
    std::copy(mono.begin(), mono.end(), out.Data());
    FadeEdges(out, 0.0, 0.05);
    return out.ToClip(0.85f, false);
}

}  // namespace bw::audio
