// MusicSounds: a tiny score renderer (pad, bass, pluck, flute and shaker voices written
// note by note into a stereo buffer) and the three pieces played with it. The menu loop is
// written around its own length, so notes still ringing at the end fold into the start and
// the loop has no seam.
// The menu loop is long enough to stall a frame, so it is also built in pieces (each pad tone,
// the rest of each bar, a few melody notes, and the conversion in slices).
// Depends on MusicSounds.h, ClipBuild, Envelope, LoopSeam, OnePoleFilter, Oscillator, Random and
// SoundShaping.
#include "platform/audio/MusicSounds.h"

#include "platform/audio/Envelope.h"
#include "platform/audio/LoopSeam.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/Random.h"
#include "platform/audio/SignalBuffer.h"
#include "platform/audio/SoundShaping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace bw::audio {
namespace {

// Renders notes into a stereo buffer. Each voice is a plain loop over local state, which the
// compiler keeps in registers, and every distinct note is rendered once and then mixed in as
// often as the score repeats it: the menu loop holds hundreds of notes but only a few dozen
// different ones, and this is what keeps it inside the start-up budget.
class Score {
public:
    Score(SignalBuffer& buf, bool wrap, double secondsPerBeat)
        : buf_(buf), wrap_(wrap), beat_(secondsPerBeat) {}

    // Warm sustained chord tone: two triangles a few cents apart, one to each side.
    void Pad(double beat, double beats, int note, float gain) {
        const Adsr env{0.35, 0.4, 0.8, 0.7};
        const double held = Seconds(beats);
        for (int side = 0; side < 2; ++side) {
            Play({Voice::Pad, note, side, held, gain, 0.0}, beat, Pan(side == 0 ? -0.6f : 0.6f),
                 [&](std::vector<float>& out) {
                     const double cents = side == 0 ? -4.0 : 4.0;
                     const Phase step = PhaseStep(NoteHz(note + cents / 100.0));
                     OnePoleFilter soften(OnePoleFilter::Kind::LowPass, 1800);
                     float* v = WithEnvelope(out, env, held);
                     Phase phase = 0;
                     for (std::size_t i = 0; i < out.size(); ++i) {
                         v[i] *= soften.Process(Triangle(phase)) * gain;
                         phase += step;
                     }
                 });
        }
    }

    // Round bass: fundamental plus a touch of octave so it carries on small speakers.
    void Bass(double beat, double beats, int note, float gain) {
        const Adsr env{0.012, 0.35, 0.55, 0.25};
        const double held = Seconds(beats);
        Play({Voice::Bass, note, 0, held, gain, 0.0}, beat, Pan(0.0f), [&](std::vector<float>& out) {
            const Phase step = PhaseStep(NoteHz(note));
            float* v = WithEnvelope(out, env, held);
            Phase phase = 0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                v[i] *= (Sine(phase) + 0.3f * Sine(2 * phase)) * gain;
                phase += step;
            }
        });
    }

    // Plucked string or bell: harmonics that die away faster the higher they are.
    void Pluck(double beat, int note, float gain, float pan, double ring = 0.55) {
        Play({Voice::Pluck, note, 0, ring, gain, 0.0}, beat, Pan(pan), [&](std::vector<float>& out) {
            out.assign(FramesFor(ring * 4.0), 0.0f);  // down to 2 percent, then a fade to zero
            const std::size_t frames = out.size();
            float* v = out.data();
            const Phase step = PhaseStep(NoteHz(note));
            // Running products instead of an exponential per sample.
            const double dt = 1.0 / kSampleRate;
            const auto k1 = static_cast<float>(std::exp(-dt / ring));
            const auto k2 = static_cast<float>(std::exp(-dt / (ring * 0.45)));
            const auto k3 = static_cast<float>(std::exp(-dt / (ring * 0.22)));
            float e1 = gain, e2 = gain * 0.45f, e3 = gain * 0.18f;
            Phase phase = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                v[i] = Sine(phase) * e1 + Sine(2 * phase) * e2 + Sine(3 * phase) * e3;
                phase += step;
                e1 *= k1;
                e2 *= k2;
                e3 *= k3;
            }
            const std::size_t attack = std::min(frames, FramesFor(0.003));
            for (std::size_t i = 0; i < attack; ++i) {
                v[i] *= static_cast<float>(i) / static_cast<float>(attack);
            }
            const std::size_t fadeFrom = frames - std::min(frames, FramesFor(0.05));
            for (std::size_t i = fadeFrom; i < frames; ++i) {
                v[i] *= static_cast<float>(frames - i) / static_cast<float>(frames - fadeFrom);
            }
        });
    }

    // Breathy lead: nearly pure tone with a delayed gentle vibrato. `droop` bends the pitch
    // down by that many semitones across the note.
    void Flute(double beat, double beats, int note, float gain, float pan, double droop = 0.0) {
        const Adsr env{0.06, 0.12, 0.85, 0.14};
        const double held = Seconds(beats);
        Play({Voice::Flute, note, 0, held, gain, droop}, beat, Pan(pan), [&](std::vector<float>& out) {
            float* v = WithEnvelope(out, env, held);
            const std::size_t frames = out.size();
            const double baseStep = NoteHz(note) / kSampleRate * 4294967296.0;
            const Phase vibratoStep = PhaseStep(5.2);
            const std::size_t vibratoFrom = FramesFor(0.15);
            const double vibratoRamp = 1.0 / static_cast<double>(FramesFor(0.2));
            const double droopPerFrame = -droop / 12.0 / static_cast<double>(frames);
            Phase phase = 0, vibrato = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                double rate = 1.0;
                if (i > vibratoFrom) {
                    double depth = 0.004 * std::min(1.0, static_cast<double>(i - vibratoFrom) * vibratoRamp);
                    rate += depth * Sine(vibrato);
                }
                if (droop != 0.0) rate *= std::exp2(droopPerFrame * static_cast<double>(i));
                vibrato += vibratoStep;
                v[i] *= (Sine(phase) + 0.12f * Sine(2 * phase) + 0.05f * Sine(3 * phase)) * gain;
                phase += static_cast<Phase>(baseStep * rate);
            }
        });
    }

    // A soft off-beat shake: a burst of very high noise, fresh every time.
    void Shaker(double beat, float gain, float pan, Random& rng) {
        const double length = 0.08;
        scratch_.assign(FramesFor(length), 0.0f);
        OnePoleFilter hp(OnePoleFilter::Kind::HighPass, 5000);
        for (std::size_t i = 0; i < scratch_.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.018) *
                         std::min(1.0, (length - t) / 0.01);
            scratch_[i] = hp.Process(rng.White()) * static_cast<float>(env) * gain;
        }
        Mix(beat, Pan(pan), scratch_);
    }

private:
    enum class Voice { Pad, Bass, Pluck, Flute };
    using NoteKey = std::tuple<Voice, int, int, double, float, double>;

    double Seconds(double beats) const { return beats * beat_; }

    template <typename Render>
    void Play(const NoteKey& key, double beat, PanGains pan, Render&& render) {
        auto [it, fresh] = cache_.try_emplace(key);
        if (fresh) render(it->second);
        Mix(beat, pan, it->second);
    }

    // Sizes the note to its envelope and fills it in, for the voice to multiply into.
    static float* WithEnvelope(std::vector<float>& out, const Adsr& env, double held) {
        out.assign(FramesFor(env.Length(held)), 0.0f);
        FillEnvelope(env, held, out.data(), out.size(), kSampleRate);
        return out.data();
    }

    // Adds the note around the buffer when wrapping, so a loop carries notes over its seam;
    // otherwise cuts it at the end.
    void Mix(double beat, PanGains pan, const std::vector<float>& note) {
        const std::size_t n = buf_.Frames();
        std::size_t start = FramesFor(beat * beat_);
        std::size_t length = note.size();
        if (wrap_) {
            start %= n;
        } else {
            length = start < n ? std::min(length, n - start) : 0;
        }
        const float* v = note.data();
        std::size_t done = 0;
        while (done < length) {
            std::size_t frame = (start + done) % n;
            std::size_t run = std::min(length - done, n - frame);
            AddPanned(buf_.Data() + 2 * frame, v + done, run, pan);
            done += run;
        }
    }

    // Separate from Mix so the compiler sees two distinct arrays and vectorises the loop.
    static void AddPanned(float* __restrict out, const float* __restrict in, std::size_t frames,
                          PanGains pan) {
        for (std::size_t i = 0; i < frames; ++i) {
            out[2 * i] += in[i] * pan.left;
            out[2 * i + 1] += in[i] * pan.right;
        }
    }

    SignalBuffer& buf_;
    bool wrap_;
    double beat_;
    std::map<NoteKey, std::vector<float>> cache_;
    std::vector<float> scratch_;
};

struct Chord {
    int bass;
    std::array<int, 3> tones;
};

struct MelodyNote {
    double beat;
    double beats;
    int note;
};

}  // namespace

ClipBuild BuildMenuMusic(std::uint64_t seed) {
    Random rng(seed);
    constexpr double kBeatsPerMinute = 100.0;
    constexpr int kBars = 8;
    const double secondsPerBeat = 60.0 / kBeatsPerMinute;
    SignalBuffer buf(2, FramesFor(kBars * 4 * secondsPerBeat));
    Score score(buf, true, secondsPerBeat);

    // G D Em C, then G Em C D, whose D leads back into the opening G.
    const std::array<Chord, kBars> chords = {{
        {43, {55, 59, 62}}, {38, {54, 57, 62}}, {40, {55, 59, 64}}, {36, {55, 60, 64}},
        {43, {55, 59, 62}}, {40, {55, 59, 64}}, {36, {55, 60, 64}}, {38, {54, 57, 62}},
    }};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        const double at = bar * 4.0;
        for (int tone : c.tones) {
            score.Pad(at, 3.6, tone, 0.05f);
            co_yield Pause{};
        }
        score.Bass(at, 1.6, c.bass, 0.22f);
        score.Bass(at + 2.0, 0.8, c.bass, 0.16f);
        score.Bass(at + 3.0, 0.8, c.bass + 7, 0.14f);
        // Rolling arpeggio an octave above the pad: root, third, fifth, third.
        static constexpr std::array<int, 8> kPattern = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            int tone = c.tones[static_cast<std::size_t>(kPattern[static_cast<std::size_t>(step)])] + 12;
            float accent = step % 2 == 0 ? 0.075f : 0.05f;
            score.Pluck(at + step * 0.5, tone, accent, step % 2 == 0 ? -0.3f : 0.3f, 0.4);
        }
        for (int step = 0; step < 8; ++step) {
            if (step % 2 == 1) score.Shaker(at + step * 0.5, step == 7 ? 0.05f : 0.035f, 0.4f, rng);
        }
        co_yield Pause{};
    }

    static constexpr std::array<MelodyNote, 29> kMelody = {{
        {0, 1, 71},  {1, 1, 74},    {2, 2, 79},                    // G
        {4, 1, 78},  {5, 1, 76},    {6, 2, 74},                    // D
        {8, 1.5, 76}, {9.5, 0.5, 79}, {10, 1, 74}, {11, 1, 71},    // Em
        {12, 1, 72}, {13, 1, 76},   {14, 2, 74},                   // C
        {16, 1, 71}, {17, 1, 74},   {18, 1, 79}, {19, 1, 81},      // G
        {20, 2, 83}, {22, 1, 79},   {23, 1, 76},                   // Em
        {24, 1, 76}, {25, 1, 79},   {26, 1, 76}, {27, 1, 72},      // C
        {28, 1.5, 74}, {29.5, 0.5, 72}, {30, 1, 69}, {31, 0.5, 66}, {31.5, 0.5, 69},  // D
    }};
    // Slightly detached, so repeated notes are heard as two.
    for (std::size_t k = 0; k < kMelody.size(); ++k) {
        const MelodyNote& m = kMelody[k];
        score.Flute(m.beat, m.beats * 0.92, m.note, 0.16f, 0.1f);
        if (k % 4 == 3) co_yield Pause{};
    }

    // Every voice was written around the loop, so it already joins; the search only nudges
    // the start onto a quiet sample within a few tens of milliseconds of the downbeat.
    RotateToQuietPoint(buf, FramesFor(0.05), FramesFor(0.1));
    co_yield Pause{};
    ClipBuild convert = ToClipInPieces(buf, 0.55f, true);
    while (!convert.Step()) co_yield Pause{};
    co_return convert.Take();
}

Clip MakeMenuMusic(std::uint64_t seed) { return BuildMenuMusic(seed).Finish(); }

Clip MakeLevelCompleteSting(std::uint64_t seed) {
    (void)seed;  // fully scored; the seed is taken for a uniform recipe signature
    SignalBuffer buf(2, FramesFor(2.0));
    Score score(buf, false, 1.0);
    static constexpr std::array<int, 4> kArpeggio = {72, 76, 79, 84};  // C E G C
    for (std::size_t k = 0; k < kArpeggio.size(); ++k) {
        double at = 0.085 * static_cast<double>(k);
        float pan = -0.4f + 0.27f * static_cast<float>(k);
        score.Pluck(at, kArpeggio[k], 0.35f, pan, k + 1 == kArpeggio.size() ? 0.35 : 0.09);
    }
    const double top = 0.085 * 3;
    score.Flute(top, 0.8, 84, 0.18f, 0.0f);
    for (int tone : {60, 64, 67}) score.Pad(top, 0.7, tone, 0.09f);
    FadeEdges(buf, 0.0, 0.1);
    return buf.ToClip(0.7f, false);
}

Clip MakeLevelFailedSting(std::uint64_t seed) {
    (void)seed;
    SignalBuffer buf(2, FramesFor(2.3));
    Score score(buf, false, 1.0);
    static constexpr std::array<int, 3> kArpeggio = {67, 63, 60};  // G Eb C
    for (std::size_t k = 0; k < kArpeggio.size(); ++k) {
        bool last = k + 1 == kArpeggio.size();
        double at = 0.3 * static_cast<double>(k);
        score.Flute(at, last ? 0.9 : 0.24, kArpeggio[k], 0.3f, 0.0f, last ? 0.5 : 0.0);
    }
    for (int tone : {48, 51, 55}) score.Pad(0.6, 0.9, tone, 0.08f);
    FadeEdges(buf, 0.0, 0.1);
    return buf.ToClip(0.6f, false);
}

}  // namespace bw::audio
