// SignalBuffer: storage, checked access, wrapping writes and the final float-to-PCM step.
// Depends on SignalBuffer.h.
#include "platform/audio/SignalBuffer.h"

#include <cmath>
#include <stdexcept>

namespace bw::audio {

std::size_t FramesFor(double seconds) {
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

std::int16_t ToPcm16(float value) {
    if (std::isnan(value)) return 0;
    float scaled = value * 32767.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    // Round half away from zero by hand: std::lrint is a library call here, and this runs
    // for every sample the synthesiser makes.
    return static_cast<std::int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
}

SignalBuffer::SignalBuffer(int channels, std::size_t frames)
    : channels_(channels), frames_(frames) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("signal buffer must be mono or stereo");
    }
    data_.assign(frames * static_cast<std::size_t>(channels), 0.0f);
}

float& SignalBuffer::At(std::size_t frame, int channel) {
    if (frame >= frames_ || channel < 0 || channel >= channels_) {
        throw std::out_of_range("SignalBuffer::At outside the buffer");
    }
    return data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
}

float SignalBuffer::At(std::size_t frame, int channel) const {
    return const_cast<SignalBuffer*>(this)->At(frame, channel);
}

void SignalBuffer::AddWrapped(std::int64_t frame, int channel, float value) {
    if (frames_ == 0) return;
    auto n = static_cast<std::int64_t>(frames_);
    std::int64_t f = frame % n;
    if (f < 0) f += n;
    data_[static_cast<std::size_t>(f) * static_cast<std::size_t>(channels_) +
          static_cast<std::size_t>(channel)] += value;
}

void SignalBuffer::Truncate(std::size_t frames) {
    if (frames > frames_) throw std::invalid_argument("cannot truncate a buffer to grow it");
    frames_ = frames;
    data_.resize(frames * static_cast<std::size_t>(channels_));
}

float SignalBuffer::Peak() const { return PeakOf(0, data_.size()); }

float SignalBuffer::PeakOf(std::size_t begin, std::size_t end) const {
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(data_[i]));
    return peak;
}

namespace {

void CheckPeak(float peak) {
    if (!(peak > 0.0f && peak <= 1.0f)) throw std::invalid_argument("peak must be in (0, 1]");
}

float GainFor(float peak, float loudest) { return loudest > 0.0f ? peak / loudest * 32767.0f : 0.0f; }

}  // namespace

Clip SignalBuffer::ToClip(float peak, bool loopable) const {
    CheckPeak(peak);
    Clip clip;
    clip.channels = channels_;
    clip.loopable = loopable;
    clip.samples.resize(data_.size());
    ConvertInto(clip, GainFor(peak, Peak()), 0, data_.size());
    return clip;
}

void SignalBuffer::ConvertInto(Clip& clip, float gain, std::size_t begin, std::size_t end) const {
    // The same rounding and limits as ToPcm16, written so the compiler can vectorise it:
    // this runs over every sample the synthesiser makes.
    const float* in = data_.data();
    std::int16_t* out = clip.samples.data();
    for (std::size_t i = begin; i < end; ++i) {
        float s = in[i] * gain;
        s = s == s ? s : 0.0f;  // NaN becomes silence
        s = s > 32767.0f ? 32767.0f : s;
        s = s < -32768.0f ? -32768.0f : s;
        out[i] = static_cast<std::int16_t>(s + (s >= 0.0f ? 0.5f : -0.5f));
    }
}

ClipBuild ToClipInPieces(const SignalBuffer& buffer, float peak, bool loopable) {
    CheckPeak(peak);
    // About a quarter of a million samples a piece: a few milliseconds even in the browser.
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    const std::size_t n = static_cast<std::size_t>(buffer.Channels()) * buffer.Frames();
    float loudest = 0.0f;  // the largest of the pieces' peaks is the whole buffer's, exactly
    for (std::size_t from = 0; from < n; from += kPiece) {
        loudest = std::max(loudest, buffer.PeakOf(from, std::min(n, from + kPiece)));
        co_yield Pause{};
    }
    Clip clip;
    clip.channels = buffer.Channels();
    clip.loopable = loopable;
    clip.samples.resize(n);
    const float gain = GainFor(peak, loudest);
    for (std::size_t from = 0; from < n; from += kPiece) {
        buffer.ConvertInto(clip, gain, from, std::min(n, from + kPiece));
        if (from + kPiece < n) co_yield Pause{};
    }
    co_return clip;
}

}  // namespace bw::audio
