// Checks the real SDL_mixer path on SDL's silent "dummy" output, which every machine has:
// clips survive the trip through the in-memory WAV, voices start and stop on real mixer
// channels, and the one-mixer rule holds.
// Depends on the audio module's AudioDevice, WavEncoding and Synth, and SDL2.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavEncoding.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace bw::audio {
namespace {

TEST(WavEncodingTest, SdlReadsBackTheSameSamples) {
    Clip clip;
    clip.channels = 2;
    clip.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    std::vector<std::uint8_t> wav = EncodeWav(clip);
    ASSERT_EQ(wav.size(), 44u + clip.samples.size() * 2);

    SDL_AudioSpec loaded;
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &loaded,
                             &data, &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(loaded.freq, kSampleRate);
    EXPECT_EQ(loaded.channels, 2);
    EXPECT_EQ(loaded.format, AUDIO_S16LSB);
    ASSERT_EQ(length, clip.samples.size() * 2);
    std::vector<std::int16_t> back(clip.samples.size());
    std::memcpy(back.data(), data, length);  // host and file are both little-endian here
    SDL_FreeWAV(data);
    EXPECT_EQ(back, clip.samples);
}

TEST(WavEncodingTest, RefusesClipsThatCannotBePlayed) {
    Clip empty;
    EXPECT_THROW(EncodeWav(empty), std::invalid_argument);
}

class MixerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver mixes in real time into nothing; it needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(MixerDeviceTest, PlaysStopsAndPausesOnRealChannels) {
    AudioDeviceOptions options;
    options.voices = 16;
    AudioDevice device(options);
    if (device.IsNull()) GTEST_SKIP() << "no dummy audio here: " << device.FallbackReason();
    EXPECT_EQ(device.BackendName(), "sdl_mixer");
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

TEST_F(MixerDeviceTest, OnlyOneDeviceMayOwnTheMixerAtATime) {
    auto first = std::make_unique<AudioDevice>();
    if (first->IsNull()) GTEST_SKIP() << "no dummy audio here: " << first->FallbackReason();
    EXPECT_THROW(AudioDevice{}, std::logic_error);
    AudioDeviceOptions headless;
    headless.headless = true;
    EXPECT_NO_THROW(AudioDevice{headless}) << "null devices do not touch the mixer";
    first.reset();
    AudioDevice again;  // the mixer is free once the first is gone
    EXPECT_FALSE(again.IsNull());
}

TEST(MixerFallbackTest, WithNoUsableOutputTheDeviceFallsBackToNull) {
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
