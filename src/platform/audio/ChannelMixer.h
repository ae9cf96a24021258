// ChannelMixer: the sound mixing itself, with no device behind it. It holds the game's
// prepared clips and a fixed set of channels, each playing one clip at its own gain, once or
// looping, and writes their sum, scaled by a master gain and clipped, into interleaved 16-bit
// stereo. Because it only fills a buffer it is deterministic and testable without sound
// hardware; SdlAudioBackend calls Mix from SDL's audio callback and guards every other call
// with the device lock. Not thread-safe on its own.
// Depends on Clip.h.
#pragma once

#include "platform/audio/Clip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw::audio {

class ChannelMixer {
 public:
  // Throws std::invalid_argument unless channels is positive.
  explicit ChannelMixer(int channels);

  int ChannelCount() const { return static_cast<int>(channels_.size()); }
  std::size_t ClipCount() const { return clips_.size(); }

  // Keeps a copy of the clip as the next slot. Throws std::invalid_argument when the clip
  // fails Clip::Validate or is not at kSampleRate (the mixer does not resample).
  void AddClip(const Clip& clip);

  // Starts `clip` from its first frame on `channel`, replacing whatever played there, at
  // gain 0..1 (clamped). Returns false for a channel or clip that does not exist.
  bool Start(int channel, std::size_t clip, float gain, bool loop);
  // Calls naming a channel that does not exist do nothing.
  void Halt(int channel);
  // Playing or paused; false once a one-shot reached its end or the channel was halted.
  bool IsActive(int channel) const;
  void SetGain(int channel, float gain);
  // Holds the channel where it is until SetAllPaused(false).
  void Pause(int channel);
  // Pauses every channel, or resumes every channel (those paused one by one as well).
  void SetAllPaused(bool paused);
  void SetMasterGain(float gain);
  float MasterGain() const { return master_; }

  // Overwrites `frames` interleaved stereo frames (2 * frames samples) at `out` with the
  // sum of every playing channel, each times its gain, times the master gain, rounded and
  // clipped to 16 bits. Mono clips sound equally on both sides. Advances the channels; a
  // one-shot that ends inside the buffer leaves silence after it and becomes inactive.
  void Mix(std::int16_t* out, std::size_t frames);

 private:
  struct Channel {
    std::size_t clip = 0;
    std::size_t frame = 0;  // next frame to play
    float gain = 1.0f;
    bool active = false;
    bool paused = false;
    bool loop = false;
  };
  struct Samples {
    int channels = 1;
    std::vector<std::int16_t> data;
    std::size_t frames() const { return data.size() / static_cast<std::size_t>(channels); }
  };

  // Adds up to `frames` frames of one channel into the float accumulator.
  void Accumulate(Channel& ch, float* acc, std::size_t frames);

  std::vector<Samples> clips_;
  std::vector<Channel> channels_;
  float master_ = 1.0f;
};

}  // namespace bw::audio
