// Records what the kit plays through AudioSource while a test runs (one-shots and source plays).
// Depends on: AudioSource.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace bw::test {

class KitSoundRecorder {
 public:
  KitSoundRecorder() {
    backend_.play = [this](const std::string& clip, float, bool) {
      played.push_back(clip);
      return static_cast<int>(played.size());
    };
    backend_.stop = [](int) {};
    backend_.setVolume = [](int, float) {};
    backend_.playOneShot = [this](const std::string& clip, float volume) { oneShots.emplace_back(clip, volume); };
    AudioSource::SetBackend(&backend_);
  }
  ~KitSoundRecorder() { AudioSource::SetBackend(nullptr); }
  KitSoundRecorder(const KitSoundRecorder&) = delete;
  KitSoundRecorder& operator=(const KitSoundRecorder&) = delete;

  std::vector<std::string> played;
  std::vector<std::pair<std::string, float>> oneShots;

 private:
  AudioBackend backend_;
};

}  // namespace bw::test
