// Checks the real output path on SDL's silent "dummy" driver, which every machine has: the
// device opens on SDL's own audio, clips are taken, voices start, stop and pause on real
// channels while SDL's audio thread mixes them, one-shots end on their own, and a machine
// with no usable output falls back to the null device.
// Depends on the audio module's AudioDevice, SdlAudioBackend and Synth, and SDL2.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/Synth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace bw::audio {
namespace {

class SdlAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver mixes in real time into nothing; it needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioBackendTest, PlaysStopsAndPausesOnRealChannels) {
  AudioDeviceOptions options;
  options.voices = 16;
  AudioDevice device(options);
  if (device.IsNull()) GTEST_SKIP() << "no dummy audio here: " << device.FallbackReason();
  EXPECT_EQ(device.BackendName(), "sdl_audio");
  EXPECT_EQ(device.VoiceCapacity(), 16);

  const Synth synth(3);
  device.RegisterClip("click", synth.UiClick());
  device.RegisterClip("rain", synth.AmbienceLoop(Ambience::Rain));

  VoiceId rain = device.Play("rain", 0.5f, true);
  ASSERT_TRUE(rain.Valid());
  EXPECT_TRUE(device.IsPlaying(rain));
  device.SetVolume(rain, 0.2f);
  device.SetMasterVolume(0.5f);
  device.SetPaused(true);
  VoiceId click = device.Play("click");
  EXPECT_TRUE(device.IsPlaying(click)) << "held by the pause, not finished";
  EXPECT_TRUE(device.IsPlaying(rain));
  device.SetPaused(false);
  device.Stop(rain);
  EXPECT_FALSE(device.IsPlaying(rain));
  device.StopAll();
  EXPECT_FALSE(device.IsPlaying(click));
}

TEST_F(SdlAudioBackendTest, AOneShotEndsWhileTheDeviceRuns) {
  std::string whyNot;
  auto backend = SdlAudioBackend::Open(4, 512, whyNot);
  if (!backend) GTEST_SKIP() << "no dummy audio here: " << whyNot;
  Clip blip;
  blip.samples.assign(441, 1000);  // 10 ms
  backend->LoadClip(0, blip);
  ASSERT_TRUE(backend->Start(1, 0, 1.0f, false));
  // The audio thread mixes it away; allow a generous while on a busy machine.
  for (int i = 0; i < 400 && backend->IsActive(1); ++i) SDL_Delay(5);
  EXPECT_FALSE(backend->IsActive(1));
  EXPECT_THROW(backend->LoadClip(5, blip), std::runtime_error) << "slots come in order";
}

TEST_F(SdlAudioBackendTest, ClosesAndOpensAgain) {
  std::string whyNot;
  auto first = SdlAudioBackend::Open(2, 1024, whyNot);
  if (!first) GTEST_SKIP() << "no dummy audio here: " << whyNot;
  first.reset();
  auto again = SdlAudioBackend::Open(2, 1024, whyNot);
  ASSERT_NE(again, nullptr) << whyNot;
  EXPECT_EQ(again->ChannelCount(), 2);
}

TEST(SdlAudioFallbackTest, WithNoUsableOutputTheDeviceFallsBackToNull) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioDevice device;
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(device.IsNull());
  EXPECT_FALSE(device.FallbackReason().empty());
  device.RegisterClip("click", Synth(1).UiClick());
  EXPECT_TRUE(device.Play("click").Valid());
}

}  // namespace
}  // namespace bw::audio
