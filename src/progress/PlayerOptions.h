// PlayerOptions: the player's own settings, kept in the same store as the progress: how fast
// the view turns (percent of normal), whether looking up and down is inverted, and the sound
// volume (percent). Their keys start with "options." so they can never meet a progress key
// ("Player" followed by digits, "Sound", ...). A key never written, or holding a value out of
// range, reads as the default or the nearest allowed value.
// Depends on: platform store.
#pragma once

#include <cstdint>

namespace bw {
class SettingsStore;
}

namespace bw::progress {

inline constexpr const char* kLookSpeedKey = "options.lookSpeed";
inline constexpr const char* kInvertYKey = "options.invertY";
inline constexpr const char* kVolumeKey = "options.volume";

inline constexpr int32_t kLookSpeedMin = 25, kLookSpeedMax = 300, kLookSpeedStep = 25;
inline constexpr int32_t kVolumeMin = 0, kVolumeMax = 100, kVolumeStep = 10;

struct PlayerOptions {
  int32_t lookSpeed = 100;  // percent of the normal look speed
  bool invertY = false;
  int32_t volume = 100;     // percent
};

PlayerOptions ReadPlayerOptions(const SettingsStore& store);
// Writes all three, each held inside its range first.
void WritePlayerOptions(SettingsStore& store, const PlayerOptions& options);
// The options held inside their ranges.
PlayerOptions Clamped(PlayerOptions options);

}  // namespace bw::progress
