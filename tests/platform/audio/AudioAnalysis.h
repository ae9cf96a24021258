// AudioAnalysis: small measurements the audio tests make on clips: loudness, clipping,
// seams, decay, band energy and pitch. Plain loops, written for clarity over speed.
// Depends on the audio module's Clip.
#pragma once

#include "platform/audio/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace bw::audio::testing {

// One channel as floats in [-1, 1].
inline std::vector<double> Channel(const Clip& clip, int channel) {
    std::vector<double> out(clip.FrameCount());
    for (std::size_t f = 0; f < out.size(); ++f) out[f] = clip.At(f, channel) / 32768.0;
    return out;
}

// Left and right averaged, for analyses that do not care about placement.
inline std::vector<double> MonoMix(const Clip& clip) {
    std::vector<double> out = Channel(clip, 0);
    if (clip.channels == 2) {
        std::vector<double> right = Channel(clip, 1);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = 0.5 * (out[i] + right[i]);
    }
    return out;
}

inline double Rms(const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Samples sitting on either rail, the mark of a clipped signal.
inline std::size_t SamplesAtFullScale(const Clip& clip) {
    return static_cast<std::size_t>(std::count_if(clip.samples.begin(), clip.samples.end(), [](std::int16_t s) {
        return s == 32767 || s == -32768;
    }));
}

// Largest jump between neighbouring frames in [from, to), across channels.
inline int LargestStep(const Clip& clip, std::size_t from, std::size_t to) {
    int worst = 0;
    for (std::size_t f = from + 1; f < to; ++f) {
        for (int c = 0; c < clip.channels; ++c) worst = std::max(worst, std::abs(clip.At(f, c) - clip.At(f - 1, c)));
    }
    return worst;
}

// Jump from the last frame back to the first, across channels.
inline int SeamStep(const Clip& clip) {
    int worst = 0;
    for (int c = 0; c < clip.channels; ++c) {
        worst = std::max(worst, std::abs(clip.At(0, c) - clip.At(clip.FrameCount() - 1, c)));
    }
    return worst;
}

// Seconds from the loudest 10 ms until the level stays below `dbDown` under it.
inline double DecaySeconds(const std::vector<double>& x, double dbDown) {
    const std::size_t win = static_cast<std::size_t>(kSampleRate / 100);
    std::vector<double> level;
    for (std::size_t i = 0; i + win <= x.size(); i += win) level.push_back(Rms(x, i, i + win));
    if (level.empty()) return 0.0;
    auto peak = std::max_element(level.begin(), level.end());
    const double floor = *peak * std::pow(10.0, -dbDown / 20.0);
    std::size_t last = static_cast<std::size_t>(peak - level.begin());
    for (std::size_t i = last; i < level.size(); ++i) {
        if (level[i] > floor) last = i;
    }
    return static_cast<double>(last - static_cast<std::size_t>(peak - level.begin())) * 0.01;
}

// Share of the energy below `hz`, split with a two-pole low-pass.
inline double EnergyShareBelow(const std::vector<double>& x, double hz) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * hz / kSampleRate);
    double s1 = 0.0, s2 = 0.0, low = 0.0, all = 0.0;
    for (double v : x) {
        s1 += a * (v - s1);
        s2 += a * (s1 - s2);
        low += s2 * s2;
        all += v * v;
    }
    return all > 0.0 ? low / all : 0.0;
}

// Power at one frequency over [from, from + length) (Goertzel, Hann window).
inline double PowerAt(const std::vector<double>& x, std::size_t from, std::size_t length, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < length && from + i < x.size(); ++i) {
        double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
        double s = x[from + i] * hann + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The strongest equal-tempered note in [lowNote, highNote] over a stretch of signal.
inline int StrongestNote(const std::vector<double>& x, std::size_t from, std::size_t length,
                         int lowNote, int highNote) {
    int best = lowNote;
    double bestPower = -1.0;
    for (int n = lowNote; n <= highNote; ++n) {
        double p = PowerAt(x, from, length, NoteHz(n));
        if (p > bestPower) {
            bestPower = p;
            best = n;
        }
    }
    return best;
}

inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

}  // namespace bw::audio::testing
