// SdlAudioBackend: opening and closing SDL's audio device, the callback, and the channel
// calls forwarded to the mixer under the device lock.
// Depends on SdlAudioBackend.h, ChannelMixer.h and SDL2.
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bw::audio {
namespace {

// The system's sound libraries print their own complaints, several lines of them, straight to
// the error stream while they look for a device that is not there. The reason comes back
// through SDL's error text anyway, so the stream is quiet while the device is opened.
class QuietErrors {
 public:
  QuietErrors() {
#ifndef __EMSCRIPTEN__
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietErrors() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

class SdlAudioBackend::Locked {
 public:
  explicit Locked(const SdlAudioBackend& b) : device_(b.device_) { SDL_LockAudioDevice(device_); }
  ~Locked() { SDL_UnlockAudioDevice(device_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

SdlAudioBackend::SdlAudioBackend(Key, int channels) : mixer_(channels) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int channels, int bufferFrames, std::string& whyNot) {
  if (channels <= 0) throw std::invalid_argument("audio output needs at least one channel");
  auto backend = std::make_unique<SdlAudioBackend>(Key{}, channels);
  QuietErrors quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    whyNot = std::string("SDL audio unavailable: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &SdlAudioBackend::Fill;
  want.userdata = backend.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
  // gets the layout the mixer writes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    whyNot = std::string("could not open the audio output: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  backend->device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
  // The device was opened as 16-bit stereo with no changes allowed: 4 bytes a frame.
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  static_cast<SdlAudioBackend*>(self)->mixer_.Mix(out, static_cast<std::size_t>(bytes) / 4);
}

void SdlAudioBackend::LoadClip(std::size_t slot, const Clip& clip) {
  Locked lock(*this);
  if (slot != mixer_.ClipCount()) throw std::runtime_error("audio output: clip slots out of order");
  try {
    mixer_.AddClip(clip);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(std::string("audio output: ") + e.what());
  }
}

bool SdlAudioBackend::Start(int channel, std::size_t slot, float gain, bool loop) {
  Locked lock(*this);
  return mixer_.Start(channel, slot, gain, loop);
}

void SdlAudioBackend::Halt(int channel) {
  Locked lock(*this);
  mixer_.Halt(channel);
}

bool SdlAudioBackend::IsActive(int channel) const {
  Locked lock(*this);
  return mixer_.IsActive(channel);
}

void SdlAudioBackend::SetGain(int channel, float gain) {
  Locked lock(*this);
  mixer_.SetGain(channel, gain);
}

void SdlAudioBackend::SetMasterGain(float gain) {
  Locked lock(*this);
  mixer_.SetMasterGain(gain);
}

void SdlAudioBackend::PauseChannel(int channel) {
  Locked lock(*this);
  mixer_.Pause(channel);
}

void SdlAudioBackend::SetPaused(bool paused) {
  {
    Locked lock(*this);
    mixer_.SetAllPaused(paused);
  }
  // A paused game asks nothing of the sound hardware: the callback stops until resumed.
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace bw::audio
