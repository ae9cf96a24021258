// SdlAudioBackend: the backend that really plays, on an output device opened through SDL's
// own audio. SDL asks for sound from its audio thread (from the page's audio graph in the
// browser); the callback lets a ChannelMixer fill the buffer, and every call from the game
// takes the device lock, so the mixer never sees a half-made change.
// Depends on AudioBackend.h, ChannelMixer.h and SDL2.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ChannelMixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bw::audio {

class SdlAudioBackend final : public AudioBackend {
 public:
  // Opens the default output as 16-bit stereo at kSampleRate (SDL converts if the hardware
  // wants another format) with `channels` mixing channels and a buffer of `bufferFrames`
  // (smaller is lower latency, larger survives a busy machine). Returns null with the reason
  // in `whyNot` when there is no usable output. Throws std::invalid_argument unless
  // channels is positive.
  static std::unique_ptr<SdlAudioBackend> Open(int channels, int bufferFrames, std::string& whyNot);
  // Only Open can make the key, so only Open constructs.
  class Key {
    friend class SdlAudioBackend;
    Key() = default;
  };
  SdlAudioBackend(Key, int channels);
  // Closes the device, which waits for a callback in progress, then releases SDL's audio.
  ~SdlAudioBackend() override;

  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::string_view Name() const override { return "sdl_audio"; }
  bool IsNull() const override { return false; }
  int ChannelCount() const override { return mixer_.ChannelCount(); }
  void LoadClip(std::size_t slot, const Clip& clip) override;
  bool Start(int channel, std::size_t slot, float gain, bool loop) override;
  void Halt(int channel) override;
  bool IsActive(int channel) const override;
  void SetGain(int channel, float gain) override;
  void SetMasterGain(float gain) override;
  void PauseChannel(int channel) override;
  void SetPaused(bool paused) override;

 private:
  // Holds the device lock for one call from the game.
  class Locked;
  static void Fill(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 until opened
  ChannelMixer mixer_;
};

}  // namespace bw::audio
