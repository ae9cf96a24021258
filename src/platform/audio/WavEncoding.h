// WavEncoding: wraps a clip in a RIFF/WAVE header in memory. SDL_mixer's WAV loader then
// converts it to whatever format the opened device ended up with, which a raw chunk could
// not survive; the same bytes also make a handy file for listening to a clip.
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
