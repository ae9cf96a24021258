// Envelope: filling a note's envelope curve quickly (Adsr itself is inline in the header).
// Depends on Envelope.h.
#include "platform/audio/Envelope.h"

namespace bw::audio {

void FillEnvelope(const Adsr& env, double held, float* out, std::size_t frames, int sampleRate) {
    constexpr std::size_t kBlock = 16;
    const double dt = 1.0 / sampleRate;
    float a = env.Level(0.0, held);
    for (std::size_t f = 0; f < frames; f += kBlock) {
        float b = env.Level(static_cast<double>(f + kBlock) * dt, held);
        std::size_t end = f + kBlock < frames ? f + kBlock : frames;
        for (std::size_t i = f; i < end; ++i) {
            out[i] = a + (b - a) * static_cast<float>(i - f) * (1.0f / kBlock);
        }
        a = b;
    }
}

}  // namespace bw::audio
