// Checks the pieces every sound is made of: oscillator pitch and range, filter responses,
// envelope shapes, PCM conversion and the loop seam tools, each on a small signal where a
// fault would show.
// Depends on the audio module's Oscillator, filters, Envelope, SignalBuffer, LoopSeam and
// SoundShaping.
#include "platform/audio/Biquad.h"
#include "platform/audio/Envelope.h"
#include "platform/audio/LoopSeam.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/SignalBuffer.h"
#include "platform/audio/SoundShaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace bw::audio {
namespace {

TEST(SineTableTest, MatchesTheLibrarySineEverywhere) {
    double worst = 0.0;
    for (int i = -3000; i <= 3000; ++i) {
        double phase = i * 0.00123;  // negative, whole and fractional cycles
        worst = std::max(worst, std::fabs(SineOfPhase(phase) - std::sin(2.0 * std::numbers::pi * phase)));
    }
    EXPECT_LT(worst, 1e-5);
    // The fixed-point phase wraps at exactly one cycle.
    EXPECT_NEAR(Sine(0x40000000u), 1.0f, 1e-6);
    EXPECT_NEAR(Sine(0xC0000000u), -1.0f, 1e-6);
    EXPECT_NEAR(Sine(0xFFFFFFFFu), 0.0f, 1e-5);
}

struct WaveCase {
    Waveform waveform;
    double hz;
};

class OscillatorPitchTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(OscillatorPitchTest, CrossesZeroTwicePerCycleAndStaysInRange) {
    const WaveCase c = GetParam();
    Oscillator osc(c.waveform, c.hz, kSampleRate, 0.1);  // off zero, so crossings are clean
    int crossings = 0;
    float prev = osc.Next();
    float lo = prev, hi = prev;
    for (int i = 1; i < kSampleRate; ++i) {
        float v = osc.Next();
        if ((prev < 0.0f) != (v < 0.0f)) ++crossings;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        prev = v;
    }
    EXPECT_NEAR(crossings, 2.0 * c.hz, 2.0);
    // Band-limiting overshoots a little at the edges, never by much.
    EXPECT_GT(hi, 0.9f);
    EXPECT_LT(hi, 1.15f);
    EXPECT_LT(lo, -0.9f);
    EXPECT_GT(lo, -1.15f);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, OscillatorPitchTest,
                         ::testing::Values(WaveCase{Waveform::Sine, 440.0}, WaveCase{Waveform::Sine, 3.5},
                                           WaveCase{Waveform::Triangle, 261.63}, WaveCase{Waveform::Saw, 110.0},
                                           WaveCase{Waveform::Square, 1000.0}));

TEST(OscillatorTest, RejectsFrequenciesItCannotPlay) {
    EXPECT_THROW(Oscillator(Waveform::Sine, -1.0), std::invalid_argument);
    EXPECT_THROW(Oscillator(Waveform::Sine, kSampleRate / 2.0), std::invalid_argument);
    EXPECT_THROW(Oscillator(Waveform::Sine, std::nan("")), std::invalid_argument);
    EXPECT_THROW(Oscillator(Waveform::Sine, 100.0, 0), std::invalid_argument);
}

// Steady-state gain of a filter for a sine at `hz`.
template <typename Filter>
double GainAt(Filter filter, double hz) {
    Oscillator osc(Waveform::Sine, hz);
    for (int i = 0; i < kSampleRate / 10; ++i) filter.Process(osc.Next());  // settle
    double in = 0, out = 0;
    for (int i = 0; i < kSampleRate / 10; ++i) {
        float x = osc.Next();
        float y = filter.Process(x);
        in += x * x;
        out += y * y;
    }
    return std::sqrt(out / in);
}

TEST(FilterTest, OnePolesPassTheirBandAndCutTheOther) {
    const OnePoleFilter low(OnePoleFilter::Kind::LowPass, 500);
    const OnePoleFilter high(OnePoleFilter::Kind::HighPass, 500);
    EXPECT_GT(GainAt(low, 50), 0.95);
    EXPECT_LT(GainAt(low, 10000), 0.1);
    EXPECT_LT(GainAt(high, 50), 0.15);
    EXPECT_GT(GainAt(high, 10000), 0.95);
    EXPECT_NEAR(GainAt(low, 500), std::sqrt(0.5), 0.05);  // -3 dB at the cutoff
}

TEST(FilterTest, BiquadsShapeAsDesigned) {
    const Biquad low(Biquad::Kind::LowPass, 1000, 0.707);
    const Biquad high(Biquad::Kind::HighPass, 1000, 0.707);
    const Biquad band(Biquad::Kind::BandPass, 2000, 8.0);
    EXPECT_NEAR(GainAt(low, 100), 1.0, 0.02);
    EXPECT_LT(GainAt(low, 10000), 0.02);  // two poles: 40 dB per decade
    EXPECT_LT(GainAt(high, 100), 0.02);
    EXPECT_NEAR(GainAt(high, 10000), 1.0, 0.02);
    EXPECT_NEAR(GainAt(band, 2000), 1.0, 0.03);
    EXPECT_LT(GainAt(band, 1000), 0.15);
    EXPECT_LT(GainAt(band, 4000), 0.15);
}

TEST(FilterTest, BiquadRejectsUnstableSettings) {
    EXPECT_THROW(Biquad(Biquad::Kind::LowPass, 0.0, 0.7), std::invalid_argument);
    EXPECT_THROW(Biquad(Biquad::Kind::LowPass, 30000.0, 0.7), std::invalid_argument);
    EXPECT_THROW(Biquad(Biquad::Kind::BandPass, 1000.0, 0.0), std::invalid_argument);
}

class AdsrShapeTest : public ::testing::TestWithParam<Adsr> {};

TEST_P(AdsrShapeTest, RisesToOneAndFallsToZeroWithoutSteps) {
    const Adsr env = GetParam();
    const double held = 1.0;  // long enough to reach the top and settle
    EXPECT_EQ(env.Level(-0.001, held), 0.0f);
    EXPECT_EQ(env.Level(env.Length(held), held), 0.0f);
    EXPECT_EQ(env.Level(env.Length(held) + 1.0, held), 0.0f);
    float peak = 0.0f, prev = env.Level(0.0, held);
    const double dt = 1.0 / kSampleRate;
    float worstStep = 0.0f;
    for (double t = dt; t < env.Length(held) + 0.01; t += dt) {
        float v = env.Level(t, held);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        peak = std::max(peak, v);
        worstStep = std::max(worstStep, std::fabs(v - prev));
        prev = v;
    }
    EXPECT_NEAR(peak, 1.0f, 0.01f);
    // The steepest allowed slope is the shortest segment's, spread over its samples.
    double shortest = std::min({env.attack, env.release, env.decay > 0 ? env.decay : 1.0});
    EXPECT_LT(worstStep, 2.5 / (shortest * kSampleRate));
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdsrShapeTest,
                         ::testing::Values(Adsr{0.01, 0.1, 0.7, 0.2}, Adsr{0.35, 0.4, 0.8, 0.7},
                                           Adsr{0.002, 0.0, 1.0, 0.05}, Adsr{0.2, 0.5, 0.0, 0.3}));

TEST(AdsrTest, ReleaseBeforeTheAttackEndsStartsFromWhereItWas) {
    const Adsr env{0.5, 0.1, 0.7, 0.2};
    const double held = 0.1;  // let go a fifth of the way up
    EXPECT_NEAR(env.Level(held, held), 0.2f, 1e-6);
    EXPECT_LT(env.Level(held + 0.01, held), 0.2f);
}

TEST(AdsrTest, FilledEnvelopeFollowsTheExactCurve) {
    const Adsr env{0.003, 0.05, 0.6, 0.1};
    const double held = 0.2;
    std::vector<float> curve(FramesFor(env.Length(held)));
    FillEnvelope(env, held, curve.data(), curve.size(), kSampleRate);
    // Exact on every 16th sample; between, straight lines may cut a corner by at most half a
    // block at the steepest slope (the attack).
    const double slack = 8.0 / (env.attack * kSampleRate);
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const float exact = env.Level(static_cast<double>(i) / kSampleRate, held);
        if (i % 16 == 0) {
            ASSERT_NEAR(curve[i], exact, 1e-6) << i;
        } else {
            ASSERT_NEAR(curve[i], exact, slack) << i;
        }
    }
}

TEST(PcmTest, ConvertsRoundsAndSaturates) {
    struct Case {
        float in;
        std::int16_t out;
    };
    const Case cases[] = {{0.0f, 0},          {1.0f, 32767},       {-1.0f, -32767},
                          {1.5f, 32767},      {-3.0f, -32768},     {0.5f / 32767, 1},
                          {-0.4f / 32767, 0}, {std::nanf(""), 0},  {INFINITY, 32767}};
    for (const Case& c : cases) EXPECT_EQ(ToPcm16(c.in), c.out) << c.in;
}

TEST(PcmTest, ToClipNormalisesToThePeakAndKeepsSilenceSilent) {
    SignalBuffer buf(2, 4);
    buf.At(1, 0) = 3.0f;
    buf.At(2, 1) = -1.5f;
    Clip clip = buf.ToClip(0.5f, true);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_TRUE(clip.loopable);
    EXPECT_EQ(clip.At(1, 0), ToPcm16(0.5f));
    EXPECT_EQ(clip.At(2, 1), ToPcm16(-0.25f));
    EXPECT_EQ(SignalBuffer(1, 8).ToClip(1.0f, false).samples, std::vector<std::int16_t>(8, 0));
    EXPECT_THROW(buf.ToClip(0.0f, false), std::invalid_argument);
    EXPECT_THROW(buf.At(4, 0), std::out_of_range);
    EXPECT_THROW(buf.At(0, 2), std::out_of_range);
}

TEST(PcmTest, ToClipInPiecesIsToClipWhereverTheLoudestSampleLies) {
    // Longer than several pieces, with the peak in the last, partial one: a conversion that
    // scaled by the peak seen so far would differ from the first piece on.
    const std::size_t frames = 700001;
    for (std::size_t loudestAt : {std::size_t{0}, frames - 1}) {
        SignalBuffer buf(2, frames);
        for (std::size_t i = 0; i < frames; ++i) buf.At(i, static_cast<int>(i % 2)) = std::sin(0.001f * static_cast<float>(i)) * 0.3f;
        buf.At(loudestAt, 1) = -2.0f;
        ClipBuild pieces = ToClipInPieces(buf, 0.7f, true);
        int steps = 0;
        while (!pieces.Step()) ++steps;
        EXPECT_GT(steps, 2);
        const Clip a = pieces.Take(), b = buf.ToClip(0.7f, true);
        EXPECT_EQ(a.samples, b.samples) << loudestAt;
        EXPECT_EQ(a.channels, 2);
        EXPECT_TRUE(a.loopable);
    }
    EXPECT_THROW(ToClipInPieces(SignalBuffer(1, 4), 1.5f, false).Finish(), std::invalid_argument);
}

// A slow sine with a fractional number of cycles in the loop, so its plain ends do not meet.
SignalBuffer SlowSine(std::size_t loop, std::size_t overhang, double cyclesInLoop) {
    SignalBuffer buf(1, loop + overhang);
    for (std::size_t i = 0; i < buf.Frames(); ++i) {
        buf.At(i, 0) = static_cast<float>(std::sin(2.0 * std::numbers::pi * cyclesInLoop * i / loop));
    }
    return buf;
}

TEST(LoopSeamTest, BlendingTheOverhangClosesTheSeam) {
    const std::size_t loop = 20000, overhang = 2000;
    SignalBuffer plain = SlowSine(loop, overhang, 3.4);
    const float plainJump = std::fabs(plain.At(0, 0) - plain.At(loop - 1, 0));
    ASSERT_GT(plainJump, 0.5f) << "the fixture must start with a bad seam";

    SignalBuffer blended = SlowSine(loop, overhang, 3.4);
    BlendLoopOverhang(blended, loop);
    ASSERT_EQ(blended.Frames(), loop);
    const float step = static_cast<float>(2.0 * std::numbers::pi * 3.4 / loop);  // largest natural step
    EXPECT_LT(std::fabs(blended.At(0, 0) - blended.At(loop - 1, 0)), 2.0f * step);
    // Outside the fade the loop is untouched.
    EXPECT_EQ(blended.At(overhang + 10, 0), plain.At(overhang + 10, 0));
}

TEST(LoopSeamTest, BlendRejectsAMissingOrOversizedOverhang) {
    SignalBuffer buf(1, 100);
    EXPECT_THROW(BlendLoopOverhang(buf, 100), std::invalid_argument);
    EXPECT_THROW(BlendLoopOverhang(buf, 40), std::invalid_argument);
}

TEST(LoopSeamTest, RotationStartsQuietAndKeepsEverySample) {
    // Whole cycles, so the loop is seamless before rotating; starts at the peak.
    const std::size_t n = 8000;
    SignalBuffer buf(2, n);
    for (std::size_t i = 0; i < n; ++i) {
        buf.At(i, 0) = static_cast<float>(std::cos(2.0 * std::numbers::pi * 4.0 * i / n));
        buf.At(i, 1) = 0.5f * buf.At(i, 0);
    }
    const SignalBuffer before = buf;
    RotateToQuietPoint(buf, n / 4);
    EXPECT_LT(std::fabs(buf.At(0, 0)), 0.01f);
    EXPECT_LT(std::fabs(buf.At(n - 1, 0)), 0.01f);
    // A rotation: the same sequence, shifted.
    std::size_t shift = 0;
    while (shift < n && before.At(shift, 0) != buf.At(0, 0)) ++shift;
    ASSERT_LT(shift, n);
    for (std::size_t i = 0; i < n; i += 97) {
        ASSERT_EQ(buf.At(i, 1), before.At((i + shift) % n, 1)) << i;
    }
}

TEST(LoopSeamTest, RotationLooksBackBeforeTheStartWhenAsked) {
    const std::size_t n = 1000;
    SignalBuffer buf(1, n);
    for (std::size_t i = 0; i < n; ++i) buf.At(i, 0) = 1.0f;
    buf.At(n - 3, 0) = 0.0f;
    buf.At(n - 4, 0) = 0.0f;
    RotateToQuietPoint(buf, 10);  // forward only: nothing quiet in reach
    EXPECT_EQ(buf.At(0, 0), 1.0f);
    RotateToQuietPoint(buf, 10, 10);
    EXPECT_EQ(buf.At(0, 0), 0.0f);
    EXPECT_EQ(buf.At(n - 1, 0), 0.0f);
}

TEST(SoundShapingTest, WrappedRunsVisitEachFrameOfTheLoop) {
    std::vector<int> hits(10, 0);
    std::vector<std::size_t> order;
    ForEachWrapped(7, 15, hits.size(), [&](std::size_t i, std::size_t frame) {
        order.push_back(i);
        ++hits[frame];
    });
    ASSERT_EQ(order.size(), 15u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    // 15 frames round a loop of 10 from frame 7: frames 7,8,9 and 0..4 twice... 7..9 once more.
    const std::vector<int> expected = {2, 2, 1, 1, 1, 1, 1, 2, 2, 2};
    EXPECT_EQ(hits, expected);
}

TEST(SoundShapingTest, FadesReachExactSilenceAtTheEdges) {
    SignalBuffer buf(2, 1000);
    for (std::size_t i = 0; i < 1000; ++i) buf.At(i, 0) = buf.At(i, 1) = 1.0f;
    FadeEdges(buf, 0.001, 0.002);
    EXPECT_EQ(buf.At(0, 0), 0.0f);
    EXPECT_EQ(buf.At(999, 1), 0.0f);
    EXPECT_EQ(buf.At(500, 0), 1.0f);
    EXPECT_LT(buf.At(990, 0), buf.At(900, 0));
}

TEST(SoundShapingTest, PanKeepsPowerSteady) {
    for (float p : {-1.0f, -0.3f, 0.0f, 0.6f, 1.0f}) {
        PanGains g = Pan(p);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5) << p;
    }
    EXPECT_NEAR(Pan(-1.0f).right, 0.0f, 1e-6);
    EXPECT_NEAR(Pan(1.0f).left, 0.0f, 1e-6);
}

}  // namespace
}  // namespace bw::audio
