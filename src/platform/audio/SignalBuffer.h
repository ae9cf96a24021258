// SignalBuffer: the float working buffer the synthesiser mixes into before a clip is
// normalised and converted to 16-bit PCM.
// Depends on Clip.h and ClipBuild.h.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/ClipBuild.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw::audio {

// Number of whole frames in `seconds` at the synthesiser's rate.
std::size_t FramesFor(double seconds);

// Rounds to the nearest int16, saturating at the limits; NaN becomes silence.
std::int16_t ToPcm16(float value);

class SignalBuffer {
public:
    // Throws std::invalid_argument unless channels is 1 or 2.
    SignalBuffer(int channels, std::size_t frames);

    int Channels() const { return channels_; }
    std::size_t Frames() const { return frames_; }

    // Checked access; throws std::out_of_range.
    float& At(std::size_t frame, int channel);
    float At(std::size_t frame, int channel) const;

    // Interleaved samples for the generators' inner loops, which stay inside Frames().
    float* Data() { return data_.data(); }
    const float* Data() const { return data_.data(); }

    // Adds into the frame `frame` modulo the length, so sounds placed near the end of a loop
    // spill over into its start instead of being cut off.
    void AddWrapped(std::int64_t frame, int channel, float value);

    // Keeps the first `frames` frames; throws std::invalid_argument if that is longer.
    void Truncate(std::size_t frames);

    float Peak() const;
    // The loudest of the interleaved samples [begin, end); the range must lie inside.
    float PeakOf(std::size_t begin, std::size_t end) const;

    // Scales so the loudest sample sits at `peak` of full scale (0 < peak <= 1), then
    // converts. A silent buffer stays silent.
    Clip ToClip(float peak, bool loopable) const;
    // Converts the interleaved samples [begin, end) into `clip` (already sized) at `gain`
    // (full scale per unit): the step ToClip and ToClipInPieces share.
    void ConvertInto(Clip& clip, float gain, std::size_t begin, std::size_t end) const;

private:
    int channels_;
    std::size_t frames_;
    std::vector<float> data_;
};

// ToClip in pieces of a few milliseconds, for the long clips; the same clip sample for
// sample. The buffer must outlive the build and stay unchanged while it runs.
ClipBuild ToClipInPieces(const SignalBuffer& buffer, float peak, bool loopable);

}  // namespace bw::audio
