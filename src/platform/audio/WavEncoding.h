// WavEncoding: wraps a clip in a RIFF/WAVE header in memory, which makes a handy file for
// listening to a clip outside the game (the game itself hands raw samples to its mixer).
// Depends on Clip.h.
#pragma once

#include "platform/audio/Clip.h"

#include <cstdint>
#include <vector>

namespace bw::audio {

// 16-bit PCM WAV, little-endian whatever the host. Throws std::invalid_argument for a clip
// that fails Clip::Validate.
std::vector<std::uint8_t> EncodeWav(const Clip& clip);

}  // namespace bw::audio
