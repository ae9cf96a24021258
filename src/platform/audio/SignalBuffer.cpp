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

float SignalBuffer::Peak() const {
    float peak = 0.0f;
    for (float v : data_) peak = std::max(peak, std::fabs(v));
    return peak;
}

Clip SignalBuffer::ToClip(float peak, bool loopable) const {
    if (!(peak > 0.0f && peak <= 1.0f)) throw std::invalid_argument("peak must be in (0, 1]");
    Clip clip;
    clip.channels = channels_;
    clip.loopable = loopable;
    clip.samples.resize(data_.size());
    float loudest = Peak();
    float gain = loudest > 0.0f ? peak / loudest * 32767.0f : 0.0f;
    // The same rounding and limits as ToPcm16, written so the compiler can vectorise it:
    // this runs over every sample the synthesiser makes.
    const float* in = data_.data();
    std::int16_t* out = clip.samples.data();
    for (std::size_t i = 0; i < data_.size(); ++i) {
        float s = in[i] * gain;
        s = s == s ? s : 0.0f;  // NaN becomes silence
        s = s > 32767.0f ? 32767.0f : s;
        s = s < -32768.0f ? -32768.0f : s;
        out[i] = static_cast<std::int16_t>(s + (s >= 0.0f ? 0.5f : -0.5f));
    }
    return clip;
}

}  // namespace bw::audio
