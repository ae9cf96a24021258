// SoundSystem: the sound device of the running game. It opens the audio device, has the clips
// made beside the game (synthesis takes longer than the first frames), plays every AudioSource
// and one-shot through the device, and follows the platform's audio pause. Sources that start
// before their clip arrives: loops (music, ambience) begin once it does, one-shots stay silent.
// What plays when is decided by the components (sources, the kit's rifle and walker), never here.
// Depends on: AudioDevice, AudioSource, Synth, engine PlatformHooks.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/audio/Synth.h"

namespace bw {
class PlatformHooks;
}

namespace bw::audio {

struct SoundSystemOptions {
  bool headless = false;  // the null device: no sound hardware is touched
  // Makes the clips (on a worker thread); empty: the synthesiser's whole set.
  std::function<std::vector<NamedClip>()> makeClips;
  // False builds the synthesiser's clips on the game's thread, a few milliseconds a Poll, as
  // the browser build (which has no threads) always does.
  bool clipsOnWorker = true;
  // Opens the device; empty: SDL's audio output, or the null device when headless.
  std::function<std::unique_ptr<AudioDevice>()> openDevice;
};

class SoundSystem {
 public:
  // Installs itself as the AudioSource backend and the hooks' audio pause listener; both are
  // removed again by the destructor.
  SoundSystem(PlatformHooks& hooks, SoundSystemOptions options);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Advances start-up by one step a call, so no single frame waits for it: the first call
  // opens the device, the second starts the clips, later ones take the clips once made.
  // Where there are no threads, each call builds clips for a few milliseconds instead, the
  // long ones a piece at a time, and each clip can be played as soon as it is complete.
  void Poll();
  bool ready() const { return clipsLoaded_; }
  // A one-shot at `volume`; silent before the clips are ready.
  void Cue(const std::string& clip, float volume = 1.0f);
  // Sources playing now (started or waiting for their clips).
  std::size_t voiceCount() const { return voices_.size(); }
  // The device, once opened (nullptr before the first Poll).
  AudioDevice* device() { return device_.get(); }

 private:
  struct Voice {
    std::string clip;
    float volume = 1;
    bool loop = false;
    VoiceId id;
    bool started = false;
  };
  void Start(Voice& v);
  // Registers one finished clip and starts the loops that were waiting for it.
  void Arrived(const std::string& name, const Clip& clip);

  PlatformHooks& hooks_;
  SoundSystemOptions options_;
  std::unique_ptr<AudioDevice> device_;
  std::future<std::vector<NamedClip>> clipsReady_;
  // Without threads (the browser build) the synthesiser's clips are made a few per frame.
  bool customClips_ = false;
  std::size_t nextClip_ = 0;
  std::optional<Synth::NamedBuild> building_;  // the clip being built, a piece per step
  std::vector<NamedClip> made_;
  bool clipsLoaded_ = false;
  bool paused_ = false;
  bw::AudioBackend backend_;
  std::map<int, Voice> voices_;
  int nextVoice_ = 1;
};

}  // namespace bw::audio
