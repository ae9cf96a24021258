// AudioBackend: what the audio device needs from whatever actually makes sound: a fixed set
// of mixing channels that can each play one prepared clip. The device keeps all bookkeeping
// (names, voice handles, channel choice, pause state) so every backend behaves the same;
// the SDL audio backend plays, the null backend only remembers, and tests can plug in their
// own to watch the calls.
// Depends on Clip.h.
#pragma once

#include "platform/audio/Clip.h"

#include <cstddef>
#include <string_view>

namespace bw::audio {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // True when nothing will ever be heard from this backend.
    virtual bool IsNull() const = 0;
    virtual int ChannelCount() const = 0;

    // Prepares clip number `slot` (0, 1, 2, ... in registration order). Throws
    // std::runtime_error if the backend cannot take it.
    virtual void LoadClip(std::size_t slot, const Clip& clip) = 0;

    // Starts clip `slot` on `channel`, replacing whatever played there, at gain 0..1.
    // Returns false if the backend refused.
    virtual bool Start(int channel, std::size_t slot, float gain, bool loop) = 0;
    virtual void Halt(int channel) = 0;
    // Playing or paused, as opposed to finished or halted.
    virtual bool IsActive(int channel) const = 0;
    virtual void SetGain(int channel, float gain) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual void PauseChannel(int channel) = 0;
    // Pauses or resumes every channel (and anything else the backend plays).
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace bw::audio
