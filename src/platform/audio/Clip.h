// Clip: a block of 16-bit PCM at a fixed rate, the unit every sound in the game is made of.
// Depends only on the standard library; the synthesiser produces clips and the audio device
// plays them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bw::audio {

// The one rate the synthesiser writes and the device asks the mixer for.
inline constexpr int kSampleRate = 44100;

struct Clip {
    int sampleRate = kSampleRate;
    int channels = 1;                    // 1 (mono) or 2 (interleaved left, right)
    std::vector<std::int16_t> samples;   // interleaved when stereo
    bool loopable = false;               // true when the end joins the start without a click

    std::size_t FrameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double DurationSeconds() const {
        return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0;
    }
    // Throws std::out_of_range for a frame or channel past the end.
    std::int16_t At(std::size_t frame, int channel) const;
    // Throws std::invalid_argument when the layout cannot be played (bad rate, channel count,
    // a partial frame, or no samples at all).
    void Validate() const;
};

// A clip with the name it is registered under.
struct NamedClip {
    std::string name;
    Clip clip;
};

}  // namespace bw::audio
