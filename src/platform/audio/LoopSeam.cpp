// LoopSeam: cross-fading the overhang of a loop and rotating it to a quiet start.
// Depends on LoopSeam.h.
#include "platform/audio/LoopSeam.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace bw::audio {

// Makes a rendered buffer loop smoothly, working in place on interleaved frames. One step mixes
// the overhang into the head and cuts it off; the other moves the start to a quiet frame, which
// assumes the seam already joins.
void BlendLoopOverhang(SignalBuffer& buffer, std::size_t loopFrames) {
    std::size_t total = buffer.Frames();
    if (loopFrames == 0 || loopFrames >= total) {
        throw std::invalid_argument("loop needs a non-empty overhang past its end");
    }
    std::size_t fade = total - loopFrames;
    // Keeps the head being written clear of the tail still to be read.
    if (fade > loopFrames) throw std::invalid_argument("loop overhang longer than the loop");
    int ch = buffer.Channels();
    float* d = buffer.Data();
    for (std::size_t i = 0; i < fade; ++i) {
        // Sampling at half steps keeps the fade symmetric: 4 frames give u = 0.125, 0.375, 0.625,
        // 0.875. The first head frame is therefore almost all tail, which continues from frame
        // loopFrames - 1.
        double u = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        auto in = static_cast<float>(std::sin(0.5 * std::numbers::pi * u));
        auto out = static_cast<float>(std::cos(0.5 * std::numbers::pi * u));
        for (int c = 0; c < ch; ++c) {
            float& head = d[i * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            float tail = d[(loopFrames + i) * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            head = head * in + tail * out;
        }
    }
    buffer.Truncate(loopFrames);
}

void RotateToQuietPoint(SignalBuffer& buffer, std::size_t searchFrames, std::size_t leadFrames) {
    const std::size_t n = buffer.Frames();
    if (n < 2) return;
    searchFrames = std::min(searchFrames, n);
    // Lead plus search never exceeds n, so no frame is tried twice.
    leadFrames = std::min(leadFrames, n - searchFrames);
    const auto ch = static_cast<std::size_t>(buffer.Channels());
    const float* d = buffer.Data();
    auto loudness = [&](std::size_t frame) {
        float m = 0.0f;
        for (std::size_t c = 0; c < ch; ++c) m = std::max(m, std::fabs(d[frame * ch + c]));
        return m;
    };
    // Candidate start frames, in order: the lead-in before the start, then the start onward.
    std::size_t best = 0;
    float bestScore = std::max(loudness(0), loudness(n - 1));
    for (std::size_t k = 0; k < leadFrames + searchFrames; ++k) {
        // With n = 100, lead 10 and search 20, start runs from 90 to 99, then 0 to 19.
        std::size_t start = (n - leadFrames + k) % n;
        float score = std::max(loudness(start), loudness((start + n - 1) % n));
        // Strictly less, so a tie keeps the earlier choice and silence leaves the start at 0.
        if (score < bestScore) {
            bestScore = score;
            best = start;
        }
    }
    if (best == 0) return;
    float* w = buffer.Data();
    std::rotate(w, w + best * ch, w + n * ch);
}

}  // namespace bw::audio
