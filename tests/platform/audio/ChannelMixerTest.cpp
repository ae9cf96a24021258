// Checks the mixing arithmetic without a sound device: gains and the master gain scale
// linearly, mono reaches both sides, channels add up and clip instead of wrapping, loops wrap
// inside a buffer, a one-shot ends with silence behind it, and pause holds a channel's place.
// Depends on the audio module's ChannelMixer.
#include "platform/audio/ChannelMixer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace bw::audio {
namespace {

Clip Mono(std::vector<std::int16_t> samples, bool loopable = false) {
  Clip c;
  c.channels = 1;
  c.samples = std::move(samples);
  c.loopable = loopable;
  return c;
}

Clip Stereo(std::vector<std::int16_t> samples) {
  Clip c;
  c.channels = 2;
  c.samples = std::move(samples);
  return c;
}

std::vector<std::int16_t> Mixed(ChannelMixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames, 12345);  // garbage the mixer must overwrite
  m.Mix(out.data(), frames);
  return out;
}

TEST(ChannelMixer, OneChannelAtFullGainIsExact) {
  ChannelMixer m(4);
  m.AddClip(Stereo({1, -1, 32767, -32768, 300, -7}));
  ASSERT_TRUE(m.Start(2, 0, 1.0f, false));
  EXPECT_EQ(Mixed(m, 4), (std::vector<std::int16_t>{1, -1, 32767, -32768, 300, -7, 0, 0}));
  EXPECT_FALSE(m.IsActive(2)) << "a one-shot that reached its end is finished";
  EXPECT_EQ(Mixed(m, 2), (std::vector<std::int16_t>{0, 0, 0, 0})) << "and stays silent";
}

TEST(ChannelMixer, GainsSumsAndClipping) {
  struct Case {
    const char* what;
    std::int16_t a, b;  // first sample of each of two mono clips
    float gainA, gainB, master;
    std::int16_t expect;  // on both sides
  };
  const Case cases[] = {
      {"channel gain", 1000, 0, 0.5f, 1.0f, 1.0f, 500},
      {"master gain", 1000, 0, 1.0f, 1.0f, 0.25f, 250},
      {"gains multiply", 1000, 0, 0.5f, 1.0f, 0.5f, 250},
      {"channels add", 1000, 2000, 1.0f, 1.0f, 1.0f, 3000},
      {"sum clips high", 30000, 30000, 1.0f, 1.0f, 1.0f, 32767},
      {"sum clips low", -30000, -30000, 1.0f, 1.0f, 1.0f, -32768},
      {"master scales before clipping", 30000, 30000, 1.0f, 1.0f, 0.5f, 30000},
      {"gain above one is clamped", 1000, 0, 3.0f, 1.0f, 1.0f, 1000},
      {"negative gain is silence", 1000, 0, -1.0f, 1.0f, 1.0f, 0},
      {"rounding to nearest", 3, 0, 0.5f, 1.0f, 1.0f, 2},
  };
  for (const Case& c : cases) {
    ChannelMixer m(2);
    m.AddClip(Mono({c.a}));
    m.AddClip(Mono({c.b}));
    m.SetMasterGain(c.master);
    m.Start(0, 0, c.gainA, false);
    m.Start(1, 1, c.gainB, false);
    const std::vector<std::int16_t> out = Mixed(m, 1);
    EXPECT_EQ(out[0], c.expect) << c.what;
    EXPECT_EQ(out[1], c.expect) << c.what << " (right side)";
  }
}

TEST(ChannelMixer, LoopsWrapInsideOneBufferAndAcrossBuffers) {
  ChannelMixer m(1);
  m.AddClip(Mono({10, 20, 30}, true));
  m.Start(0, 0, 1.0f, true);
  // 7 frames cross the clip's end twice; the next buffer goes on where this one stopped.
  std::vector<std::int16_t> left;
  for (std::size_t frames : {7u, 2u}) {
    const std::vector<std::int16_t> out = Mixed(m, frames);
    for (std::size_t i = 0; i < frames; ++i) left.push_back(out[2 * i]);
  }
  EXPECT_EQ(left, (std::vector<std::int16_t>{10, 20, 30, 10, 20, 30, 10, 20, 30}));
  EXPECT_TRUE(m.IsActive(0));
}

TEST(ChannelMixer, LongBuffersSpanSeveralBlocks) {
  // Longer than the mixer's internal block, with a one-shot ending in the second block.
  ChannelMixer m(2);
  std::vector<std::int16_t> ramp(300);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i);
  m.AddClip(Mono(ramp));
  m.AddClip(Mono({-1}, true));
  m.Start(0, 0, 1.0f, false);
  m.Start(1, 1, 1.0f, true);
  const std::vector<std::int16_t> out = Mixed(m, 1000);
  for (std::size_t i = 0; i < 1000; ++i) {
    const int expect = (i < 300 ? static_cast<int>(i) : 0) - 1;
    ASSERT_EQ(out[2 * i], expect) << "frame " << i;
  }
  EXPECT_FALSE(m.IsActive(0));
  EXPECT_TRUE(m.IsActive(1));
}

TEST(ChannelMixer, PauseHoldsThePlaceAndResumeGoesOn) {
  ChannelMixer m(2);
  m.AddClip(Mono({1, 2, 3, 4}));
  m.Start(0, 0, 1.0f, false);
  m.Start(1, 0, 1.0f, false);
  Mixed(m, 1);
  m.Pause(0);
  EXPECT_EQ(Mixed(m, 1)[0], 2) << "only the other channel sounds";
  m.SetAllPaused(true);
  EXPECT_EQ(Mixed(m, 2), (std::vector<std::int16_t>{0, 0, 0, 0}));
  EXPECT_TRUE(m.IsActive(0) && m.IsActive(1)) << "paused is not finished";
  m.SetAllPaused(false);  // resumes the one paused on its own too
  EXPECT_EQ(Mixed(m, 1)[0], 2 + 3);
}

TEST(ChannelMixer, StartReplacesAndHaltSilences) {
  ChannelMixer m(1);
  m.AddClip(Mono({5, 5, 5}, true));
  m.AddClip(Mono({9, 8}));
  m.Start(0, 0, 1.0f, true);
  Mixed(m, 2);
  m.Start(0, 1, 1.0f, false);  // a new clip from its first frame, not the old position
  EXPECT_EQ(Mixed(m, 1)[0], 9);
  m.SetGain(0, 0.5f);
  EXPECT_EQ(Mixed(m, 1)[0], 4);
  m.Start(0, 0, 1.0f, true);
  m.Halt(0);
  EXPECT_FALSE(m.IsActive(0));
  EXPECT_EQ(Mixed(m, 1)[0], 0);
}

TEST(ChannelMixer, RefusesWhatItCannotPlay) {
  EXPECT_THROW(ChannelMixer{0}, std::invalid_argument);
  ChannelMixer m(2);
  EXPECT_THROW(m.AddClip(Mono({})), std::invalid_argument);
  Clip other = Mono({1, 2});
  other.sampleRate = 22050;
  EXPECT_THROW(m.AddClip(other), std::invalid_argument) << "the mixer does not resample";
  m.AddClip(Mono({1}));
  EXPECT_FALSE(m.Start(2, 0, 1.0f, false));
  EXPECT_FALSE(m.Start(-1, 0, 1.0f, false));
  EXPECT_FALSE(m.Start(0, 1, 1.0f, false));
  // Calls on channels that do not exist are ignored rather than writing out of bounds.
  m.Halt(7);
  m.SetGain(-3, 1.0f);
  m.Pause(99);
  EXPECT_FALSE(m.IsActive(5));
}

}  // namespace
}  // namespace bw::audio
