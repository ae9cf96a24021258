// ProgressKeys: the names of every stored setting through which the menu and the hunt share
// progress. Keys are case-sensitive; a key never written reads 0. Keeping them in one place
// means a typo cannot silently open a second, unread key.
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <string>

namespace bw::progress {

// The level to play, counted from 1.
inline constexpr const char* kLevelNumber = "levelNumber";
// The highest level completed so far.
inline constexpr const char* kLevelPlayed = "LevelPlayed";
// The coin balance.
inline constexpr const char* kCoins = "Coins";
// The gun last put on show in the menu's gun browser (never read back).
inline constexpr const char* kPlayer = "Player";
// The gun the player hunts with, counted from 0.
inline constexpr const char* kCurrentPlayer = "CurrentPlayer";
// The sound switch: 1 on, 0 off, anything else ignored.
inline constexpr const char* kSound = "Sound";

// The ownership key of the gun at `index` (counted from 0): "Player" followed by index + 1 in
// plain decimal, so the first gun is "Player1". Computed in 64 bits so no index can overflow.
inline std::string OwnershipKey(int32_t index) {
  return std::string(kPlayer) + std::to_string(static_cast<int64_t>(index) + 1);
}

}  // namespace bw::progress
