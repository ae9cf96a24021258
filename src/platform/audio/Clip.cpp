// Clip: checked sample access and layout validation for PCM clips.
// Depends on Clip.h only.
#include "platform/audio/Clip.h"

#include <stdexcept>
#include <string>

namespace bw::audio {

// Bounds-checks reads from a clip's interleaved samples and rejects layouts that cannot be played,
// reporting both by exception and leaving the clip unchanged.
std::int16_t Clip::At(std::size_t frame, int channel) const {
    if (channel < 0 || channel >= channels || frame >= FrameCount()) {
        throw std::out_of_range("Clip::At: frame " + std::to_string(frame) + " channel " +
                                std::to_string(channel) + " is outside the clip");
    }
    // Stereo frame 3, channel 1 reads samples[3 * 2 + 1], which is samples[7].
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
}

void Clip::Validate() const {
    if (sampleRate <= 0) throw std::invalid_argument("clip sample rate must be positive");
    if (channels != 1 && channels != 2) throw std::invalid_argument("clip must be mono or stereo");
    if (samples.empty()) throw std::invalid_argument("clip has no samples");
    // The channel check above keeps this divisor from being zero.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("clip ends in a partial frame");
    }
}

}  // namespace bw::audio
