// AmbienceSounds: noise beds shaped by filters and slow gusts, rendered a little past the
// loop end and folded back so they repeat without a seam; discrete events (birds, drops) are
// written around the loop so one that starts near the end finishes at the start. A bed takes
// long enough to stall a frame, so each is built in pieces of a few thousand frames.
// Depends on AmbienceSounds.h, ClipBuild, LoopSeam, the filters, Oscillator, Random and SoundShaping.
#include "platform/audio/AmbienceSounds.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/ClipBuild.h"
#include "platform/audio/LoopSeam.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/Random.h"
#include "platform/audio/SignalBuffer.h"
#include "platform/audio/SoundShaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bw::audio {
namespace {

constexpr double kOverhang = 0.5;  // seconds rendered past the loop end for the cross-fade
// Frames of one channel rendered between two pauses: a few milliseconds even in the browser.
constexpr std::size_t kPiece = 16384;

// Slow swell with a whole number of cycles per loop, so it lines up at the seam by itself.
struct Gust {
    double cycles;  // per loop
    double phase;
    double depth;
};

float GustLevel(const Gust* gusts, int count, double u) {
    double v = 1.0;
    for (int g = 0; g < count; ++g) {
        v += gusts[g].depth * SineOfPhase(gusts[g].cycles * u + gusts[g].phase);
    }
    return static_cast<float>(std::max(0.05, v));
}

// Gust levels for every frame, worked out every 32 frames and joined by straight lines:
// the swells take seconds, so this is indistinguishable and a fraction of the cost.
std::vector<float> GustCurve(const Gust* gusts, int count, std::size_t frames, std::size_t loop,
                             double offset) {
    constexpr std::size_t kBlock = 32;
    std::vector<float> curve(frames);
    auto at = [&](std::size_t f) {
        return GustLevel(gusts, count, static_cast<double>(f) / static_cast<double>(loop) + offset);
    };
    float a = at(0);
    for (std::size_t f = 0; f < frames; f += kBlock) {
        float b = at(f + kBlock);
        std::size_t end = std::min(frames, f + kBlock);
        for (std::size_t i = f; i < end; ++i) {
            curve[i] = a + (b - a) * static_cast<float>(i - f) / static_cast<float>(kBlock);
        }
        a = b;
    }
    return curve;
}

// One bird call: a few quick whistled chirps sweeping in pitch, placed around the loop.
void AddBirdCall(SignalBuffer& buf, Random& rng) {
    const std::size_t n = buf.Frames();
    const std::size_t start = rng.Below(static_cast<std::uint32_t>(n));
    const int chirps = 2 + static_cast<int>(rng.Below(5));
    const double base = rng.Range(2600.0f, 4800.0f);
    const double sweep = rng.Range(-0.35f, 0.45f);  // fraction of base over one chirp
    const double chirpLen = rng.Range(0.05f, 0.11f);
    const double gap = rng.Range(0.04f, 0.10f);
    const float level = rng.Range(0.05f, 0.22f);
    const PanGains pan = Pan(rng.Range(-0.8f, 0.8f));
    float* d = buf.Data();
    for (int c = 0; c < chirps; ++c) {
        const std::size_t at = start + FramesFor(c * (chirpLen + gap));
        const std::size_t len = FramesFor(chirpLen);
        const double wobble = rng.Range(0.97f, 1.03f);
        const double invLen = 1.0 / static_cast<double>(len);
        double phase = 0.0;
        ForEachWrapped(at, len, n, [&](std::size_t i, std::size_t frame) {
            double u = static_cast<double>(i) * invLen;
            double hz = base * wobble * (1.0 + sweep * u) * (1.0 + 0.02 * SineOfPhase(u * 6.0));
            phase += hz / kSampleRate;
            float window = SineOfPhase(0.5 * u);  // half a sine: up and back down to zero
            float v = SineOfPhase(phase) * window * window * level;
            d[2 * frame] += v * pan.left;
            d[2 * frame + 1] += v * pan.right;
        });
    }
}

// Each bed is a recipe in pieces; `rng` belongs to the caller, which outlives the build.
Resumable<SignalBuffer> Forest(Random& rng) {
    const std::size_t loop = FramesFor(8.0);
    SignalBuffer buf(2, loop + FramesFor(kOverhang));
    float* d = buf.Data();
    const Gust gusts[] = {{1, rng.Unit(), 0.35}, {3, rng.Unit(), 0.2}, {7, rng.Unit(), 0.08}};
    for (int side = 0; side < 2; ++side) {
        OnePoleFilter lp1(OnePoleFilter::Kind::LowPass, 500);
        OnePoleFilter lp2(OnePoleFilter::Kind::LowPass, 700);
        OnePoleFilter leavesHp(OnePoleFilter::Kind::HighPass, 2500);
        OnePoleFilter leavesLp(OnePoleFilter::Kind::LowPass, 7000);
        const std::vector<float> curve = GustCurve(gusts, 3, buf.Frames(), loop, side * 0.02);
        for (std::size_t from = 0; from < buf.Frames(); from += kPiece) {
            const std::size_t to = std::min(buf.Frames(), from + kPiece);
            for (std::size_t i = from; i < to; ++i) {
                float gust = curve[i];
                float breeze = lp2.Process(lp1.Process(rng.White())) * 2.2f;
                float leaves = leavesLp.Process(leavesHp.Process(rng.White())) * 0.10f * gust * gust;
                d[2 * i + static_cast<std::size_t>(side)] = (breeze + leaves) * gust * 0.5f;
            }
            co_yield Pause{};
        }
    }
    BlendLoopOverhang(buf, loop);
    for (int b = 0; b < 9; ++b) AddBirdCall(buf, rng);
    co_return std::move(buf);
}

Resumable<SignalBuffer> Rain(Random& rng) {
    const std::size_t loop = FramesFor(5.0);
    SignalBuffer buf(2, loop + FramesFor(kOverhang));
    float* d = buf.Data();
    const Gust gusts[] = {{1, rng.Unit(), 0.12}, {4, rng.Unit(), 0.06}};
    for (int side = 0; side < 2; ++side) {
        OnePoleFilter hissHp(OnePoleFilter::Kind::HighPass, 600);
        Biquad hissLp(Biquad::Kind::LowPass, 6500, 0.7);
        OnePoleFilter rumble(OnePoleFilter::Kind::LowPass, 180);
        Biquad patter(Biquad::Kind::BandPass, 2300, 1.4);
        const std::vector<float> curve = GustCurve(gusts, 2, buf.Frames(), loop, 0.0);
        for (std::size_t from = 0; from < buf.Frames(); from += kPiece) {
            const std::size_t to = std::min(buf.Frames(), from + kPiece);
            for (std::size_t i = from; i < to; ++i) {
                float swell = curve[i];
                float hiss = hissLp.Process(hissHp.Process(rng.White())) * 0.35f;
                float low = rumble.Process(rng.White()) * 1.5f;
                // Drops: sparse impulses of random size ringing the patter band.
                float impulse = rng.Unit() < 0.012f ? rng.White() * 6.0f : 0.0f;
                float drops = patter.Process(impulse);
                d[2 * i + static_cast<std::size_t>(side)] = (hiss + low + drops) * swell;
            }
            co_yield Pause{};
        }
    }
    BlendLoopOverhang(buf, loop);
    // A few close drops on leaves: short plinks rising in pitch.
    for (int k = 0; k < 14; ++k) {
        const std::size_t at = rng.Below(static_cast<std::uint32_t>(loop));
        const std::size_t len = FramesFor(0.03);
        const double hz = rng.Range(1400.0f, 3600.0f);
        const float level = rng.Range(0.08f, 0.25f);
        const PanGains pan = Pan(rng.Range(-0.9f, 0.9f));
        double phase = 0.0;
        ForEachWrapped(at, len, loop, [&](std::size_t i, std::size_t frame) {
            double t = static_cast<double>(i) / kSampleRate;
            phase += hz * (1.0 + 8.0 * t) / kSampleRate;
            double env = std::min(1.0, t / 0.0008) * std::exp(-t / 0.006);
            auto v = static_cast<float>(SineOfPhase(phase) * env) * level;
            d[2 * frame] += v * pan.left;
            d[2 * frame + 1] += v * pan.right;
        });
    }
    co_return std::move(buf);
}

Resumable<SignalBuffer> SnowWind(Random& rng) {
    const std::size_t loop = FramesFor(6.0);
    SignalBuffer buf(2, loop + FramesFor(kOverhang));
    float* d = buf.Data();
    const Gust gusts[] = {{1, rng.Unit(), 0.45}, {2, rng.Unit(), 0.25}, {5, rng.Unit(), 0.1}};
    const Gust pitch[] = {{1, rng.Unit(), 0.35}, {3, rng.Unit(), 0.15}};
    for (int side = 0; side < 2; ++side) {
        Biquad howl(Biquad::Kind::BandPass, 600, 7.0);
        Biquad howl2(Biquad::Kind::BandPass, 900, 9.0);
        OnePoleFilter body(OnePoleFilter::Kind::LowPass, 160);
        OnePoleFilter snowHp(OnePoleFilter::Kind::HighPass, 2800);
        const double offset = side * 0.03;
        const std::vector<float> curve = GustCurve(gusts, 3, buf.Frames(), loop, offset);
        for (std::size_t from = 0; from < buf.Frames(); from += kPiece) {
            const std::size_t to = std::min(buf.Frames(), from + kPiece);
            for (std::size_t i = from; i < to; ++i) {
                // Retuning the howl every 32 samples is smooth enough and keeps the cost down.
                if ((i & 31) == 0) {
                    double u = static_cast<double>(i) / static_cast<double>(loop) + offset;
                    double p = GustLevel(pitch, 2, u);
                    howl.Set(380.0 + 420.0 * p, 7.0);
                    howl2.Set(620.0 + 520.0 * p, 9.0);
                }
                float gust = curve[i];
                float g2 = gust * gust;
                float w = rng.White();
                float whistle = (howl.Process(w) * 1.6f + howl2.Process(w) * 0.9f) * g2;
                float rumble = body.Process(rng.White()) * 2.0f * gust;
                float snow = snowHp.Process(rng.White()) * 0.07f * g2;
                d[2 * i + static_cast<std::size_t>(side)] = (whistle + rumble + snow) * 0.5f;
            }
            co_yield Pause{};
        }
    }
    BlendLoopOverhang(buf, loop);
    co_return std::move(buf);
}

}  // namespace

ClipBuild BuildAmbience(Ambience ambience, std::uint64_t seed) {
    Random rng(seed);
    Resumable<SignalBuffer> bed = ambience == Ambience::Forest ? Forest(rng)
                                : ambience == Ambience::Rain   ? Rain(rng)
                                                               : SnowWind(rng);
    while (!bed.Step()) co_yield Pause{};
    SignalBuffer buf = bed.Take();
    RotateToQuietPoint(buf, buf.Frames());
    co_yield Pause{};
    // Beds sit under everything else, so they are made quieter than the one-shots.
    ClipBuild convert = ToClipInPieces(buf, 0.45f, true);
    while (!convert.Step()) co_yield Pause{};
    co_return convert.Take();
}

Clip MakeAmbience(Ambience ambience, std::uint64_t seed) { return BuildAmbience(ambience, seed).Finish(); }

}  // namespace bw::audio
