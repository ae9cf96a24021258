// Checks that a clip wrapped as WAV reads back through SDL's own loader unchanged, and that
// clips that cannot be played are refused.
// Depends on the audio module's WavEncoding, and SDL2.
#include "platform/audio/WavEncoding.h"

#include <SDL.h>
#include <gtest/gtest.h>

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
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &loaded, &data,
                           &length),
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

}  // namespace
}  // namespace bw::audio
