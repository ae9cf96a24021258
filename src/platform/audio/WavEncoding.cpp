// WavEncoding: the 44-byte canonical header followed by the samples.
// Depends on WavEncoding.h.
#include "platform/audio/WavEncoding.h"

#include <stdexcept>

namespace bw::audio {
namespace {

// Builds a WAV file image by appending bytes front to back, low byte first through shifts.
// EncodeWav validates the clip and works out the sizes before writing, since no header field is
// patched afterwards.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The array type accepts only four-character literals plus their terminator, which the loop leaves
// out.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Clip& clip) {
    clip.Validate();
    const std::size_t bytes = clip.samples.size() * 2;
    // The RIFF size field holds 36 + data bytes in 32 bits, so this must be checked before the
    // narrowing cast below.
    if (bytes > 0xFFFFFFFFull - 36) throw std::invalid_argument("clip too long for a WAV file");
    const auto dataBytes = static_cast<std::uint32_t>(bytes);
    const auto channels = static_cast<std::uint32_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);

    std::vector<std::uint8_t> out;
    out.reserve(44 + bytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);                 // size of the format block
    Put16(out, 1);                  // integer PCM
    Put16(out, channels);
    Put32(out, rate);
    // Stereo at 48000 Hz gives 192000 bytes per second and 4 per frame.
    Put32(out, rate * channels * 2);  // bytes per second
    Put16(out, channels * 2);         // bytes per frame
    Put16(out, 16);                   // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (std::int16_t s : clip.samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace bw::audio
