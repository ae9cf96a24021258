// AudioDevice: the game's one entry point for sound. Clips are registered by name once, then
// played as voices that can be stopped, re-levelled and paused. It opens SDL's audio output
// when it can and otherwise runs on a null backend with the same behaviour and no sound, so headless
// runs and machines without audio need no special cases. Use it from one thread (the game
// loop), and destroy it before SDL_Quit.
// Depends on AudioBackend.h, Clip.h, VoiceId.h; the real output links SDL2.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Clip.h"
#include "platform/audio/VoiceId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bw::audio {

struct AudioDeviceOptions {
    bool headless = false;   // never touch the sound hardware (tests, --headless runs)
    int voices = 32;         // sounds that can play at once, 1..256
    int bufferFrames = 1024; // mixer buffer: smaller is lower latency, larger is steadier
};

// What the device keeps about a registered clip; the samples themselves live in the backend.
struct ClipInfo {
    std::size_t frames = 0;
    int channels = 0;
    double seconds = 0.0;
    bool loopable = false;
};

class AudioDevice {
public:
    // Opens SDL's audio output unless options.headless, falling back to the null backend (with the
    // reason in FallbackReason()) when there is no usable output. Throws
    // std::invalid_argument for options out of range.
    explicit AudioDevice(const AudioDeviceOptions& options = {});
    // Runs on the given backend; throws std::invalid_argument if it is null or has no
    // channels, or more than 256.
    explicit AudioDevice(std::unique_ptr<AudioBackend> backend);
    ~AudioDevice();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsNull() const { return backend_->IsNull(); }
    std::string_view BackendName() const { return backend_->Name(); }
    // Why the device is null when sound was asked for; empty otherwise.
    const std::string& FallbackReason() const { return fallbackReason_; }
    int VoiceCapacity() const { return static_cast<int>(channels_.size()); }

    // Throws std::invalid_argument for an empty name, a name already taken, or a clip that
    // fails Clip::Validate; std::runtime_error if the backend cannot take the clip.
    void RegisterClip(std::string name, const Clip& clip);
    void RegisterClips(const std::vector<NamedClip>& clips);
    bool HasClip(std::string_view name) const;
    // Throws std::out_of_range for an unknown name.
    const ClipInfo& Info(std::string_view name) const;

    // Starts a clip at volume 0..1 (clamped), looping until stopped when `loop`. When every
    // voice is busy the oldest one-shot is cut, and only if all are loops the oldest loop.
    // Throws std::out_of_range for an unknown clip, std::invalid_argument for a NaN volume.
    // Returns an invalid VoiceId only if the backend refused to start the sound.
    // While the device is paused, new voices start paused too.
    VoiceId Play(std::string_view clip, float volume = 1.0f, bool loop = false);

    // Calls on a voice that has finished, was cut, or is invalid do nothing.
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);  // clamped to 0..1; throws on NaN
    // True while the voice is sounding or paused; false once it ended, was stopped or cut.
    bool IsPlaying(VoiceId voice) const;

    // Pauses or resumes everything at once, e.g. when the game goes to the background.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }

    // Scales every voice; clamped to 0..1, throws on NaN.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

private:
    struct Channel {
        std::uint64_t serial = 0;  // of the voice started last on this channel; 0 = never
        bool loop = false;
    };

    // The channel of a voice that is still current there, or -1.
    int ChannelOf(VoiceId voice) const;
    int PickChannel() const;

    std::unique_ptr<AudioBackend> backend_;
    std::string fallbackReason_;
    std::map<std::string, std::size_t, std::less<>> slots_;
    std::vector<ClipInfo> infos_;
    std::vector<Channel> channels_;
    std::uint64_t nextSerial_ = 1;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
};

}  // namespace bw::audio
