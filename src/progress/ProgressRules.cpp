// ProgressRules: the level progress rule and the coin rule. Depends on: SettingsStore,
// ProgressKeys, LevelCount.
#include "progress/ProgressRules.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/store/SettingsStore.h"
#include "progress/LevelCount.h"
#include "progress/ProgressKeys.h"

namespace bw::progress {

namespace {

// The progress the rule records after completing the stored level, or nothing to write.
std::optional<int32_t> ProgressAfterCompletion(const SettingsStore& store) {
  const int32_t level = store.GetInt(kLevelNumber);
  if (level < LevelCount::totalLevel && store.GetInt(kLevelPlayed) < level) return level;
  return std::nullopt;
}

int32_t BalanceAfter(const SettingsStore& store, int32_t earned) {
  const int64_t sum = static_cast<int64_t>(store.GetInt(kCoins)) + earned;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ApplyLevelProgress(SettingsStore& store) {
  if (const auto played = ProgressAfterCompletion(store)) store.SetInt(kLevelPlayed, *played);
}

int32_t CreditCoins(SettingsStore& store, int32_t earned) {
  const int32_t held = BalanceAfter(store, earned);
  store.SetInt(kCoins, held);
  return held;
}

int32_t CompleteLevel(SettingsStore& store, int32_t earned) {
  const int32_t held = BalanceAfter(store, earned);
  if (const auto played = ProgressAfterCompletion(store)) {
    store.SetInts({{kCoins, held}, {kLevelPlayed, *played}});
  } else {
    store.SetInt(kCoins, held);
  }
  return held;
}

}  // namespace bw::progress
