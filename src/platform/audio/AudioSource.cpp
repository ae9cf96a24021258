// Audio source component. Depends on: engine TypeRegistry.
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/TypeRegistry.h"

namespace bw {

// One pointer shared by every source and never deleted by this class, so whatever SetBackend
// installs must stay alive while sources use it.
AudioBackend* AudioSource::backend_ = nullptr;

void AudioSource::Register(TypeRegistry& r) {
  r.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnEnable", &AudioSource::playOnEnable)
      .Field("volume", &AudioSource::volume_)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_ >= 0 && backend_ && backend_->setVolume) backend_->setVolume(voice_, volume_);
}

void AudioSource::Play() {
  // Stopping first keeps a source to one voice; without it the old id would be overwritten below
  // and a looping clip could no longer be stopped through this source.
  Stop();
  voice_ = 0;  // "playing" even without a device, so headless runs see the same state
  if (backend_ && backend_->play && !clip.empty()) voice_ = backend_->play(clip, volume_, loop);
}

void AudioSource::PlayOneShot(const std::string& clip, float volume) {
  if (backend_ && backend_->playOneShot && !clip.empty()) backend_->playOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::Stop() {
  // Id 0 is the placeholder Play sets without a device, so only ids above 0 are passed on.
  if (voice_ > 0 && backend_ && backend_->stop) backend_->stop(voice_);
  voice_ = -1;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace bw
