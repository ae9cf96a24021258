// ChannelMixer: channel bookkeeping and the mixing loop. Mixing runs in blocks into a float
// accumulator on the stack, so the audio callback never allocates and one loud moment clips
// only where the sum really goes past 16 bits.
// Depends on ChannelMixer.h.
#include "platform/audio/ChannelMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace bw::audio {
namespace {

// Frames mixed per pass through the accumulator.
constexpr std::size_t kBlockFrames = 256;

float Clamped(float gain) {
  // std::clamp would return NaN unchanged, and a single NaN gain would then spoil the whole sum.
  if (std::isnan(gain)) return 0.0f;
  return std::clamp(gain, 0.0f, 1.0f);
}

std::int16_t ToSample(float v) {
  // Limiting before the conversion makes 40000 come out as 32767; narrowing it directly would wrap
  // to -25536.
  v = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(std::lrint(v));
}

}  // namespace

ChannelMixer::ChannelMixer(int channels) {
  if (channels <= 0) throw std::invalid_argument("mixer needs at least one channel");
  channels_.resize(static_cast<std::size_t>(channels));
}

void ChannelMixer::AddClip(const Clip& clip) {
  clip.Validate();
  if (clip.sampleRate != kSampleRate) {
    throw std::invalid_argument("mixer plays clips at " + std::to_string(kSampleRate) + " Hz, not " +
                                std::to_string(clip.sampleRate));
  }
  clips_.push_back(Samples{clip.channels, clip.samples});
}

bool ChannelMixer::Start(int channel, std::size_t clip, float gain, bool loop) {
  if (channel < 0 || channel >= ChannelCount() || clip >= clips_.size()) return false;
  // Replacing the whole struct rewinds to frame 0 and also clears an earlier pause, so a sound
  // started while the others are held runs unless its channel is paused afterwards.
  channels_[static_cast<std::size_t>(channel)] = Channel{clip, 0, Clamped(gain), true, false, loop};
  return true;
}

void ChannelMixer::Halt(int channel) {
  if (channel >= 0 && channel < ChannelCount()) channels_[static_cast<std::size_t>(channel)].active = false;
}

bool ChannelMixer::IsActive(int channel) const {
  return channel >= 0 && channel < ChannelCount() && channels_[static_cast<std::size_t>(channel)].active;
}

void ChannelMixer::SetGain(int channel, float gain) {
  if (channel >= 0 && channel < ChannelCount())
    channels_[static_cast<std::size_t>(channel)].gain = Clamped(gain);
}

void ChannelMixer::Pause(int channel) {
  if (channel >= 0 && channel < ChannelCount()) channels_[static_cast<std::size_t>(channel)].paused = true;
}

void ChannelMixer::SetAllPaused(bool paused) {
  for (Channel& ch : channels_) ch.paused = paused;
}

void ChannelMixer::SetMasterGain(float gain) { master_ = Clamped(gain); }

// Works in runs that end at the clip's end or the block's end, whichever comes first. A looping
// 100-frame clip at frame 90, asked for 256 frames, adds runs of 10, 100, 100 and 46 and stops at
// frame 46.
void ChannelMixer::Accumulate(Channel& ch, float* acc, std::size_t frames) {
  const Samples& clip = clips_[ch.clip];
  const std::size_t length = clip.frames();
  const std::int16_t* data = clip.data.data();
  std::size_t done = 0;
  while (done < frames && ch.active) {
    // Relies on ch.frame being below length, or the unsigned subtraction would wrap. A looping
    // clip needs at least one frame, since a run of 0 would never advance done.
    const std::size_t run = std::min(frames - done, length - ch.frame);
    float* a = acc + 2 * done;
    if (clip.channels == 1) {
      const std::int16_t* s = data + ch.frame;
      for (std::size_t i = 0; i < run; ++i) {
        const float v = static_cast<float>(s[i]) * ch.gain;
        a[2 * i] += v;
        a[2 * i + 1] += v;
      }
    } else {
      const std::int16_t* s = data + 2 * ch.frame;
      for (std::size_t i = 0; i < 2 * run; ++i) a[i] += static_cast<float>(s[i]) * ch.gain;
    }
    done += run;
    ch.frame += run;
    if (ch.frame >= length) {
      // Rewinding at once, for one-shots too, keeps ch.frame below length.
      ch.frame = 0;
      if (!ch.loop) ch.active = false;
    }
  }
}

void ChannelMixer::Mix(std::int16_t* out, std::size_t frames) {
  float acc[2 * kBlockFrames];
  while (frames > 0) {
    const std::size_t block = std::min(frames, kBlockFrames);
    // The accumulator is reused, so without clearing, the previous block would sound again; it
    // also yields silence when no channel plays.
    std::fill(acc, acc + 2 * block, 0.0f);
    for (Channel& ch : channels_) {
      if (ch.active && !ch.paused) Accumulate(ch, acc, block);
    }
    // The master gain acts before clipping: two samples of 30000 sum to 60000, and a master of 0.5
    // brings that to 30000, undistorted.
    for (std::size_t i = 0; i < 2 * block; ++i) out[i] = ToSample(acc[i] * master_);
    out += 2 * block;
    frames -= block;
  }
}

}  // namespace bw::audio
