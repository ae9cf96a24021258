// SoundShaping: small helpers the sound recipes share: equal-power panning, note pitches,
// wrapped rendering for loops, and clean fades at the edges of one-shot sounds.
// Depends on SignalBuffer.h.
#pragma once

#include "platform/audio/SignalBuffer.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace bw::audio {

struct PanGains {
    float left;
    float right;
};

// pan -1 is hard left, 0 centre, +1 hard right; equal power keeps loudness steady across.
inline PanGains Pan(float pan) {
    double a = (static_cast<double>(pan) + 1.0) * 0.25 * std::numbers::pi;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// Equal-tempered pitch, A4 (note 69) = 440 Hz.
inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Calls f(i, frame) for i in [0, length) with frame = (start + i) modulo loopFrames, in two
// straight runs instead of a division per sample.
template <typename F>
void ForEachWrapped(std::size_t start, std::size_t length, std::size_t loopFrames, F&& f) {
    if (loopFrames == 0) return;
    start %= loopFrames;
    std::size_t i = 0;
    while (i < length) {
        std::size_t frame = (start + i) % loopFrames;
        std::size_t run = std::min(length - i, loopFrames - frame);
        for (std::size_t k = 0; k < run; ++k) f(i + k, frame + k);
        i += run;
    }
}

// Ramps the first and last moments of a one-shot to exactly zero so it starts and ends
// without a step, whatever the recipe left there.
void FadeEdges(SignalBuffer& buffer, double fadeInSeconds, double fadeOutSeconds);

}  // namespace bw::audio
