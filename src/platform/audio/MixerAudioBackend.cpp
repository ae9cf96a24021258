// MixerAudioBackend: SDL audio start-up and shut-down, clips turned into mixer chunks via
// an in-memory WAV, and channel control mapped onto SDL_mixer calls.
// Depends on MixerAudioBackend.h, WavEncoding.h, SDL2 and SDL2_mixer.
#include "platform/audio/MixerAudioBackend.h"

#include "platform/audio/WavEncoding.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bw::audio {
namespace {

std::atomic<bool> gMixerOpen{false};

// The sound libraries print their own complaints, several lines of them, straight to the
// error stream while they look for a device that is not there. The reason comes back through
// SDL's error text anyway, so the stream is quiet while the device is opened.
class QuietErrors {
 public:
    QuietErrors() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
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

int ToMixerVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void MixerAudioBackend::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerAudioBackend::MixerAudioBackend(Key, int channels) : channels_(channels) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(int channels, int bufferFrames,
                                                           std::string& whyNot) {
    if (channels <= 0) throw std::invalid_argument("mixer needs at least one channel");
    if (gMixerOpen.exchange(true)) throw std::logic_error("the SDL mixer is already open");
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("SDL audio unavailable: ") + SDL_GetError();
        gMixerOpen = false;
        return nullptr;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, bufferFrames) != 0) {
        whyNot = std::string("could not open the mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gMixerOpen = false;
        return nullptr;
    }
    int allocated = Mix_AllocateChannels(channels);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    return std::make_unique<MixerAudioBackend>(Key{}, allocated);
}

MixerAudioBackend::~MixerAudioBackend() {
    // Chunks must not be freed while a channel may still be reading them.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gMixerOpen = false;
}

void MixerAudioBackend::LoadClip(std::size_t slot, const Clip& clip) {
    if (slot != chunks_.size()) throw std::runtime_error("mixer: clip slots out of order");
    std::vector<std::uint8_t> wav = EncodeWav(clip);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (rw == nullptr) throw std::runtime_error(std::string("mixer: ") + SDL_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);  // converts to the device format; frees rw
    if (chunk == nullptr) throw std::runtime_error(std::string("mixer: ") + Mix_GetError());
    chunks_.emplace_back(chunk);
}

bool MixerAudioBackend::Start(int channel, std::size_t slot, float gain, bool loop) {
    if (channel < 0 || channel >= channels_ || slot >= chunks_.size()) return false;
    // Volume first, so the first buffer does not go out at the channel's old level.
    Mix_Volume(channel, ToMixerVolume(gain));
    return Mix_PlayChannel(channel, chunks_[slot].get(), loop ? -1 : 0) == channel;
}

void MixerAudioBackend::Halt(int channel) {
    if (channel >= 0 && channel < channels_) Mix_HaltChannel(channel);
}

bool MixerAudioBackend::IsActive(int channel) const {
    return channel >= 0 && channel < channels_ && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetGain(int channel, float gain) {
    if (channel >= 0 && channel < channels_) Mix_Volume(channel, ToMixerVolume(gain));
}

void MixerAudioBackend::SetMasterGain(float gain) { Mix_MasterVolume(ToMixerVolume(gain)); }

void MixerAudioBackend::PauseChannel(int channel) {
    if (channel >= 0 && channel < channels_) Mix_Pause(channel);
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace bw::audio
