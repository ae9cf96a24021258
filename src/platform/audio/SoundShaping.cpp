// SoundShaping: the edge fades for one-shot sounds.
// Depends on SoundShaping.h.
#include "platform/audio/SoundShaping.h"

#include <algorithm>

namespace bw::audio {

void FadeEdges(SignalBuffer& buffer, double fadeInSeconds, double fadeOutSeconds) {
    std::size_t n = buffer.Frames();
    auto ch = static_cast<std::size_t>(buffer.Channels());
    float* d = buffer.Data();
    std::size_t in = std::min(n, FramesFor(fadeInSeconds));
    for (std::size_t i = 0; i < in; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(in);
        for (std::size_t c = 0; c < ch; ++c) d[i * ch + c] *= g;
    }
    std::size_t out = std::min(n, FramesFor(fadeOutSeconds));
    for (std::size_t i = 0; i < out; ++i) {
        // Reaches exactly zero on the last frame.
        float g = static_cast<float>(i) / static_cast<float>(out);
        std::size_t frame = n - 1 - i;
        for (std::size_t c = 0; c < ch; ++c) d[frame * ch + c] *= g * g;
    }
}

}  // namespace bw::audio
