// AudioDevice: backend choice at start, the clip registry, and voice handles mapped onto
// backend channels with a serial number each, so a handle outlived by its sound is
// recognised as stale rather than steering whatever plays on that channel now.
// Depends on AudioDevice.h, SdlAudioBackend.h, NullAudioBackend.h.
#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bw::audio {
namespace {

// A voice id is its serial shifted past the channel number, so both come back out of it.
constexpr int kChannelBits = 8;
constexpr int kMaxChannels = 1 << kChannelBits;

float CheckedLevel(float volume, const char* what) {
    if (std::isnan(volume)) throw std::invalid_argument(std::string(what) + " is not a number");
    return std::clamp(volume, 0.0f, 1.0f);
}

std::unique_ptr<AudioBackend> OpenBackend(const AudioDeviceOptions& options, std::string& whyNot) {
    if (options.voices < 1 || options.voices > kMaxChannels) {
        throw std::invalid_argument("audio voices must be between 1 and 256");
    }
    if (options.bufferFrames < 64 || options.bufferFrames > 16384) {
        throw std::invalid_argument("audio buffer must be between 64 and 16384 frames");
    }
    if (!options.headless) {
        if (auto output = SdlAudioBackend::Open(options.voices, options.bufferFrames, whyNot)) {
            return output;
        }
    }
    return std::make_unique<NullAudioBackend>(options.voices);
}

}  // namespace

AudioDevice::AudioDevice(const AudioDeviceOptions& options) {
    backend_ = OpenBackend(options, fallbackReason_);
    channels_.assign(static_cast<std::size_t>(backend_->ChannelCount()), Channel{});
}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("audio device needs a backend");
    int count = backend_->ChannelCount();
    if (count < 1 || count > kMaxChannels) {
        throw std::invalid_argument("audio backend must offer 1 to 256 channels");
    }
    channels_.assign(static_cast<std::size_t>(count), Channel{});
}

AudioDevice::~AudioDevice() = default;

void AudioDevice::RegisterClip(std::string name, const Clip& clip) {
    if (name.empty()) throw std::invalid_argument("clip name is empty");
    if (slots_.contains(name)) throw std::invalid_argument("clip '" + name + "' is already registered");
    clip.Validate();
    const std::size_t slot = infos_.size();
    backend_->LoadClip(slot, clip);
    infos_.push_back({clip.FrameCount(), clip.channels, clip.DurationSeconds(), clip.loopable});
    slots_.emplace(std::move(name), slot);
}

void AudioDevice::RegisterClips(const std::vector<NamedClip>& clips) {
    for (const NamedClip& c : clips) RegisterClip(c.name, c.clip);
}

bool AudioDevice::HasClip(std::string_view name) const { return slots_.find(name) != slots_.end(); }

const ClipInfo& AudioDevice::Info(std::string_view name) const {
    auto it = slots_.find(name);
    if (it == slots_.end()) throw std::out_of_range("no clip named '" + std::string(name) + "'");
    return infos_[it->second];
}

int AudioDevice::PickChannel() const {
    int oldestShot = -1, oldestAny = 0;
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        const Channel& ch = channels_[static_cast<std::size_t>(c)];
        if (!backend_->IsActive(c)) return c;
        if (!ch.loop && (oldestShot < 0 || ch.serial < channels_[static_cast<std::size_t>(oldestShot)].serial)) {
            oldestShot = c;
        }
        if (ch.serial < channels_[static_cast<std::size_t>(oldestAny)].serial) oldestAny = c;
    }
    // Cutting a one-shot is barely noticed; cutting a loop silences the scene's bed.
    return oldestShot >= 0 ? oldestShot : oldestAny;
}

VoiceId AudioDevice::Play(std::string_view clip, float volume, bool loop) {
    auto it = slots_.find(clip);
    if (it == slots_.end()) throw std::out_of_range("no clip named '" + std::string(clip) + "'");
    const float level = CheckedLevel(volume, "voice volume");
    const int c = PickChannel();
    Channel& ch = channels_[static_cast<std::size_t>(c)];
    // The old voice is gone either way, so its handle must go stale even if the start fails.
    ch.serial = nextSerial_++;
    ch.loop = loop;
    if (!backend_->Start(c, it->second, level, loop)) {
        backend_->Halt(c);  // whatever played there is no longer reachable by any handle
        ch.loop = false;
        return VoiceId{};
    }
    if (paused_) backend_->PauseChannel(c);
    return VoiceId{(ch.serial << kChannelBits) | static_cast<std::uint64_t>(c)};
}

int AudioDevice::ChannelOf(VoiceId voice) const {
    if (!voice.Valid()) return -1;
    auto c = static_cast<std::size_t>(voice.value & (kMaxChannels - 1));
    if (c >= channels_.size() || channels_[c].serial != (voice.value >> kChannelBits)) return -1;
    return static_cast<int>(c);
}

void AudioDevice::Stop(VoiceId voice) {
    if (int c = ChannelOf(voice); c >= 0) backend_->Halt(c);
}

void AudioDevice::StopAll() {
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) backend_->Halt(c);
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
    const float level = CheckedLevel(volume, "voice volume");
    if (int c = ChannelOf(voice); c >= 0 && backend_->IsActive(c)) backend_->SetGain(c, level);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
    int c = ChannelOf(voice);
    return c >= 0 && backend_->IsActive(c);
}

void AudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = CheckedLevel(volume, "master volume");
    backend_->SetMasterGain(masterVolume_);
}

}  // namespace bw::audio
