// ProgressRules: the rules every writer of saved progress keeps. The level progress rule opens
// the next level after a completion; the coin rule credits a completed level. Both read and
// write the stored settings directly, at the moment they are applied.
// Depends on: SettingsStore, ProgressKeys, LevelCount.
#pragma once

#include <cstdint>

namespace bw {
class SettingsStore;
}

namespace bw::progress {

// Coins earned by completing one level.
inline constexpr int32_t kLevelCoins = 200;

// Level progress rule: with L = "levelNumber" and T = LevelCount::totalLevel, "LevelPlayed" is
// set to L when L < T and "LevelPlayed" < L (signed comparisons); otherwise nothing is written.
// So "LevelPlayed" never decreases and never reaches T.
void ApplyLevelProgress(SettingsStore& store);

// Coin rule for a completed level: adds `earned` to "Coins" and returns the new balance. The sum
// is taken in 64 bits and held at the 32-bit limits, so a corrupt stored balance cannot wrap
// round to a negative one.
int32_t CreditCoins(SettingsStore& store, int32_t earned);

// A completed level: the coin rule and the level progress rule in one commit, so the balance
// and the progress are saved together or not at all. Returns the new balance. Throws the
// store's StoreWriteError (nothing written) when the commit fails.
int32_t CompleteLevel(SettingsStore& store, int32_t earned);

}  // namespace bw::progress
