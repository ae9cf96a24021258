// AudioSource: a scene component that plays a named clip at a volume. The scene's main music
// and the level jingles are audio sources; activating the object of one that plays on create
// plays it. Playback goes through the audio device the app installs; without one (headless
// runs) sources keep their state and make no sound.
// Depends on: engine Component.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

// What an audio source needs from the device; the app fills it in.
struct AudioBackend {
  std::function<int(const std::string& clip, float volume, bool loop)> play;  // returns a voice id
  std::function<void(int voice)> stop;
  std::function<void(int voice, float volume)> setVolume;
  // A fire-and-forget sound nobody stops (a shot, a footstep, a click).
  std::function<void(const std::string& clip, float volume)> playOneShot;
};

class AudioSource : public Component {
 public:
  static void Register(TypeRegistry& r);
  static void SetBackend(AudioBackend* backend) { backend_ = backend; }
  // The player's overall volume, 0..1, which the sound device applies to everything it plays.
  static void SetMasterVolume(float v) { masterVolume_ = v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }
  static float masterVolume() { return masterVolume_; }
  // Plays `clip` once at `volume` on the installed device, beside whatever else sounds; nothing
  // happens without a device (headless runs) or before the clips are ready.
  static void PlayOneShot(const std::string& clip, float volume = 1.0f);

  float volume() const { return volume_; }
  void SetVolume(float v);
  void Play();
  void Stop();
  bool playing() const { return voice_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Stop(); }

  std::string clip;
  bool loop = false;
  bool playOnEnable = false;

 private:
  float volume_ = 1.0f;
  int voice_ = -1;
  static AudioBackend* backend_;
  static inline float masterVolume_ = 1.0f;
};

}  // namespace bw
