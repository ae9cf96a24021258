// MixerAudioBackend: the backend that really plays, on SDL_mixer's channels. Only one can be
// open at a time, since SDL_mixer keeps a single global mixer.
// Depends on AudioBackend.h, SDL2 and SDL2_mixer.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace bw::audio {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens SDL's audio and the mixer with `channels` mixing channels and a buffer of
    // `bufferFrames` (smaller is lower latency, larger survives a busy machine). Returns null
    // with the reason in `whyNot` when there is no usable audio output. Throws
    // std::logic_error if another MixerAudioBackend is open.
    static std::unique_ptr<MixerAudioBackend> Open(int channels, int bufferFrames,
                                                   std::string& whyNot);
    // Only Open can make the key, so only Open constructs.
    class Key {
        friend class MixerAudioBackend;
        Key() = default;
    };
    MixerAudioBackend(Key, int channels);
    ~MixerAudioBackend() override;

    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view Name() const override { return "sdl_mixer"; }
    bool IsNull() const override { return false; }
    int ChannelCount() const override { return channels_; }
    void LoadClip(std::size_t slot, const Clip& clip) override;
    bool Start(int channel, std::size_t slot, float gain, bool loop) override;
    void Halt(int channel) override;
    bool IsActive(int channel) const override;
    void SetGain(int channel, float gain) override;
    void SetMasterGain(float gain) override;
    void PauseChannel(int channel) override;
    void SetPaused(bool paused) override;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    int channels_;
    std::vector<std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
};

}  // namespace bw::audio
