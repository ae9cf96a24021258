// SoundSystem: device start-up in steps, AudioSource voices, one-shots and pause.
// Depends on: AudioDevice, AudioSource, Synth, engine PlatformHooks.
#include "platform/audio/SoundSystem.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/engine/PlatformHooks.h"

namespace bw::audio {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif
constexpr std::uint64_t kSynthSeed = 20240611;
// Without a worker, clips are built until this much of a frame is spent (at least one piece
// of one clip; the long clips pause every few milliseconds).
constexpr auto kClipBudget = std::chrono::milliseconds(8);

}  // namespace

SoundSystem::SoundSystem(PlatformHooks& hooks, SoundSystemOptions options) : hooks_(hooks), options_(std::move(options)) {
  customClips_ = static_cast<bool>(options_.makeClips);
  if (!kHaveThreads) options_.clipsOnWorker = false;
  if (!options_.makeClips) options_.makeClips = [] { return Synth(kSynthSeed).GenerateAll(2); };
  backend_.play = [this](const std::string& clip, float volume, bool loop) {
    const int id = nextVoice_++;
    Voice v{clip, volume, loop, {}, false};
    if (device_) Start(v);  // plays at once if its clip is in; loops otherwise wait for it
    voices_[id] = v;
    return id;
  };
  backend_.stop = [this](int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (it->second.started) device_->Stop(it->second.id);
    voices_.erase(it);
  };
  backend_.setVolume = [this](int id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    if (it->second.started) device_->SetVolume(it->second.id, volume);
  };
  backend_.playOneShot = [this](const std::string& clip, float volume) { Cue(clip, volume); };
  bw::AudioSource::SetBackend(&backend_);
  hooks_.onAudioPause = [this](bool paused) {
    paused_ = paused;
    if (device_) device_->SetPaused(paused);
  };
}

SoundSystem::~SoundSystem() {
  bw::AudioSource::SetBackend(nullptr);
  hooks_.onAudioPause = nullptr;
  if (clipsReady_.valid()) clipsReady_.wait();
}

void SoundSystem::Start(Voice& v) {
  if (!device_->HasClip(v.clip)) return;
  v.id = device_->Play(v.clip, v.volume, v.loop);
  v.started = true;
}

void SoundSystem::Poll() {
  // The player's volume setting reaches everything the device plays, whenever it changes.
  if (device_ && device_->MasterVolume() != AudioSource::masterVolume()) device_->SetMasterVolume(AudioSource::masterVolume());
  if (clipsLoaded_) return;
  if (!device_) {
    // Opening the sound device can take a good part of a second on some systems, so the
    // first frame goes up before it.
    if (options_.openDevice) {
      device_ = options_.openDevice();
    } else {
      AudioDeviceOptions ao;
      ao.headless = options_.headless;
      device_ = std::make_unique<AudioDevice>(ao);
    }
    device_->SetPaused(paused_);
    // Without a sound device the game goes on silently; one line says why.
    if (device_->IsNull() && !device_->FallbackReason().empty())
      std::fprintf(stderr, "brackwold: no sound (%s); playing on without it\n", device_->FallbackReason().c_str());
    return;
  }
  if (!options_.clipsOnWorker) {
    if (customClips_) {
      made_ = options_.makeClips();
    } else {
      // Each clip is registered as soon as it is complete, and its waiting loops start then.
      const Synth synth(kSynthSeed);
      const std::size_t count = synth.ClipCount();
      const auto start = std::chrono::steady_clock::now();
      do {
        if (!building_) building_ = synth.Build(nextClip_++);
        if (building_->build.Step()) Arrived(building_->name, building_->build.Take());
        if (building_->build.Done()) building_.reset();
      } while ((building_ || nextClip_ < count) && std::chrono::steady_clock::now() - start < kClipBudget);
      if (building_ || nextClip_ < count) return;
    }
    if (!made_.empty()) device_->RegisterClips(std::exchange(made_, {}));
  } else {
    if (!clipsReady_.valid()) {
      clipsReady_ = std::async(std::launch::async, options_.makeClips);
      return;
    }
    if (clipsReady_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    device_->RegisterClips(clipsReady_.get());
  }
  clipsLoaded_ = true;
  // One-shots that missed their moment stay silent; loops (music, ambience) start now.
  for (auto& [id, v] : voices_)
    if (v.loop && !v.started) Start(v);
}

void SoundSystem::Arrived(const std::string& name, const Clip& clip) {
  device_->RegisterClip(name, clip);
  for (auto& [id, v] : voices_)
    if (v.loop && !v.started && v.clip == name) Start(v);
}

void SoundSystem::Cue(const std::string& clip, float volume) {
  if (device_ && device_->HasClip(clip)) device_->Play(clip, volume);
}

}  // namespace bw::audio
