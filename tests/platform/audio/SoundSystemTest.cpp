// The game's sound device: start-up spread over calls, sources that start before the clips
// (loops begin once the clips arrive, one-shots stay silent), stopping, the platform's pause,
// and letting go of the AudioSource backend when it goes.
// Depends on: SoundSystem, AudioSource, engine RecordingHooks.
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/ClipNames.h"
#include "platform/engine/PlatformHooks.h"

namespace bw::audio {
namespace {

Clip TinyClip(bool loopable) {
  Clip c;
  c.channels = 1;
  c.loopable = loopable;
  c.samples.assign(441, 100);
  return c;
}

SoundSystemOptions Tiny() {
  SoundSystemOptions o;
  o.headless = true;
  o.makeClips = [] { return std::vector<NamedClip>{{"shot", TinyClip(false)}, {"wind", TinyClip(true)}}; };
  return o;
}

// Polls until the clips are in (they are made on a worker thread).
void WaitReady(SoundSystem& s) {
  for (int i = 0; i < 2000 && !s.ready(); ++i) {
    s.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(s.ready());
}

// Remembers which clip slots were started, in order (slot 0 is "shot", 1 is "wind").
class Watch final : public AudioBackend {
 public:
  explicit Watch(std::vector<std::size_t>& started) : started_(started) {}
  std::string_view Name() const override { return "watch"; }
  bool IsNull() const override { return true; }
  int ChannelCount() const override { return 8; }
  void LoadClip(std::size_t, const Clip&) override {}
  bool Start(int, std::size_t slot, float, bool) override {
    started_.push_back(slot);
    return true;
  }
  void Halt(int) override {}
  bool IsActive(int) const override { return true; }
  void SetGain(int, float) override {}
  void SetMasterGain(float) override {}
  void PauseChannel(int) override {}
  void SetPaused(bool) override {}

 private:
  std::vector<std::size_t>& started_;
};

TEST(SoundSystem, LoopsThatStartEarlyBeginWhenTheClipsArriveOneShotsDoNot) {
  RecordingHooks hooks;
  std::vector<std::size_t> started;
  SoundSystemOptions o = Tiny();
  o.openDevice = [&started] { return std::make_unique<AudioDevice>(std::make_unique<Watch>(started)); };
  SoundSystem sound(hooks, o);
  AudioSource wind;
  wind.clip = "wind";
  wind.loop = true;
  wind.Play();  // before the device is even open
  AudioSource::PlayOneShot("shot");
  EXPECT_EQ(sound.device(), nullptr) << "the first frame goes up before the device opens";
  sound.Poll();
  ASSERT_NE(sound.device(), nullptr);
  EXPECT_FALSE(sound.ready());
  WaitReady(sound);
  EXPECT_EQ(started, std::vector<std::size_t>{1}) << "the wind started, the early shot stayed silent";
  AudioSource::PlayOneShot("shot");
  EXPECT_EQ(started, (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(sound.voiceCount(), 1u);
  wind.Stop();
  EXPECT_EQ(sound.voiceCount(), 0u);
}

TEST(SoundSystem, WithoutAWorkerEachClipPlaysOnceItIsCompleteNotWhenAllAre) {
  // The browser's way: the synthesiser's clips are built a piece per Poll on this thread.
  RecordingHooks hooks;
  std::vector<std::size_t> started;
  SoundSystemOptions o;
  o.clipsOnWorker = false;
  o.openDevice = [&started] { return std::make_unique<AudioDevice>(std::make_unique<Watch>(started)); };
  SoundSystem sound(hooks, o);
  AudioSource music;
  music.clip = std::string(clip::kMenuMusic);
  music.loop = true;
  music.Play();
  sound.Poll();  // opens the device
  int polls = 0;
  while (!sound.device()->HasClip(clip::kMenuMusic) && polls < 100000) {
    sound.Poll();
    ++polls;
  }
  ASSERT_TRUE(sound.device()->HasClip(clip::kMenuMusic));
  EXPECT_GT(polls, 1) << "the music loop is built over several polls";
  EXPECT_EQ(started.size(), 1u) << "the waiting music started as soon as its clip was complete";
  EXPECT_FALSE(sound.ready()) << "the other clips are still being built";
  AudioSource::PlayOneShot(std::string(clip::kUiClick));
  EXPECT_EQ(started.size(), 1u) << "a one-shot whose clip is not made yet stays silent";
  while (!sound.ready() && polls < 100000) {
    sound.Poll();
    ++polls;
  }
  ASSERT_TRUE(sound.ready());
  AudioSource::PlayOneShot(std::string(clip::kUiClick));
  EXPECT_EQ(started.size(), 2u);
  EXPECT_EQ(sound.device()->HasClip(clip::kAmbienceForest), true);
}

TEST(SoundSystem, UnknownClipsAreSilentNotFatal) {
  RecordingHooks hooks;
  SoundSystem sound(hooks, Tiny());
  WaitReady(sound);
  AudioSource s;
  s.clip = "no_such_clip";
  s.Play();
  AudioSource::PlayOneShot("no_such_clip");  // neither throws
  EXPECT_TRUE(s.playing()) << "the source keeps its state as headless runs do";
}

TEST(SoundSystem, FollowsThePlatformsPauseAndLetsGoWhenDestroyed) {
  RecordingHooks hooks;
  {
    SoundSystem sound(hooks, Tiny());
    hooks.SetAudioPaused(true);  // before the device exists: remembered
    sound.Poll();
    EXPECT_TRUE(sound.device()->IsPaused());
    hooks.SetAudioPaused(false);
    EXPECT_FALSE(sound.device()->IsPaused());
  }
  EXPECT_FALSE(hooks.onAudioPause) << "no listener is left pointing at a dead device";
  AudioSource s;
  s.clip = "wind";
  s.Play();  // no backend any more: state only
  AudioSource::PlayOneShot("shot");
  EXPECT_TRUE(s.playing());
}

}  // namespace
}  // namespace bw::audio
