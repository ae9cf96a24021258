// NullAudioBackend: the backend for headless runs and machines without sound. It accepts
// every call and plays nothing. Looping voices count as active until stopped; one-shot
// voices end the moment they start, since no time passes for a device that is not running.
// Depends on AudioBackend.h.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <vector>

namespace bw::audio {

class NullAudioBackend final : public AudioBackend {
public:
    // Throws std::invalid_argument unless channels is positive.
    explicit NullAudioBackend(int channels);

    std::string_view Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    int ChannelCount() const override { return static_cast<int>(looping_.size()); }
    void LoadClip(std::size_t slot, const Clip& clip) override;
    bool Start(int channel, std::size_t slot, float gain, bool loop) override;
    void Halt(int channel) override;
    bool IsActive(int channel) const override;
    void SetGain(int, float) override {}
    void SetMasterGain(float) override {}
    void PauseChannel(int) override {}
    void SetPaused(bool) override {}

private:
    std::vector<bool> looping_;  // per channel: a loop is "playing" there
    std::size_t clips_ = 0;
};

}  // namespace bw::audio
