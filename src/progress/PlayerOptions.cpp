// The player's own settings. Depends on: SettingsStore.
#include "progress/PlayerOptions.h"

#include <algorithm>

#include "platform/store/SettingsStore.h"

namespace bw::progress {

// Reads and writes the player's settings through one clamp, so a look speed of 1000 becomes 300 on
// either path.
PlayerOptions Clamped(PlayerOptions o) {
  o.lookSpeed = std::clamp(o.lookSpeed, kLookSpeedMin, kLookSpeedMax);
  o.volume = std::clamp(o.volume, kVolumeMin, kVolumeMax);
  return o;
}

PlayerOptions ReadPlayerOptions(const SettingsStore& store) {
  PlayerOptions o;
  // An unwritten key reads 0, which the clamp would turn into 25; the HasKey test keeps the
  // default of 100 instead.
  if (store.HasKey(kLookSpeedKey)) o.lookSpeed = store.GetInt(kLookSpeedKey);
  if (store.HasKey(kVolumeKey)) o.volume = store.GetInt(kVolumeKey);
  o.invertY = store.GetInt(kInvertYKey) == 1;
  return Clamped(o);
}

void WritePlayerOptions(SettingsStore& store, const PlayerOptions& options) {
  const PlayerOptions o = Clamped(options);
  store.SetInt(kLookSpeedKey, o.lookSpeed);
  store.SetInt(kInvertYKey, o.invertY ? 1 : 0);
  store.SetInt(kVolumeKey, o.volume);
}

}  // namespace bw::progress
