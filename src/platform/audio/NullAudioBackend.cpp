// NullAudioBackend: channel state without sound.
// Depends on NullAudioBackend.h.
#include "platform/audio/NullAudioBackend.h"

#include <stdexcept>

namespace bw::audio {

NullAudioBackend::NullAudioBackend(int channels) {
    if (channels <= 0) throw std::invalid_argument("null audio backend needs at least one channel");
    looping_.assign(static_cast<std::size_t>(channels), false);
}

void NullAudioBackend::LoadClip(std::size_t slot, const Clip&) {
    // Slots arrive in order; anything else is a bookkeeping fault in the device.
    if (slot != clips_) throw std::runtime_error("null audio backend: clip slots out of order");
    ++clips_;
}

bool NullAudioBackend::Start(int channel, std::size_t slot, float, bool loop) {
    if (channel < 0 || channel >= ChannelCount() || slot >= clips_) return false;
    looping_[static_cast<std::size_t>(channel)] = loop;
    return true;
}

void NullAudioBackend::Halt(int channel) {
    if (channel >= 0 && channel < ChannelCount()) looping_[static_cast<std::size_t>(channel)] = false;
}

bool NullAudioBackend::IsActive(int channel) const {
    return channel >= 0 && channel < ChannelCount() && looping_[static_cast<std::size_t>(channel)];
}

}  // namespace bw::audio
