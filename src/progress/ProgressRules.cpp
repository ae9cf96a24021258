// ProgressRules: the level progress rule and the coin rule. Depends on: SettingsStore,
// ProgressKeys, LevelCount.
#include "progress/ProgressRules.h"

#include <algorithm>
#include <limits>

#include "platform/store/SettingsStore.h"
#include "progress/LevelCount.h"
#include "progress/ProgressKeys.h"

namespace bw::progress {

void ApplyLevelProgress(SettingsStore& store) {
  const int32_t level = store.GetInt(kLevelNumber);
  if (level < LevelCount::totalLevel && store.GetInt(kLevelPlayed) < level) store.SetInt(kLevelPlayed, level);
}

int32_t CreditCoins(SettingsStore& store, int32_t earned) {
  const int64_t sum = static_cast<int64_t>(store.GetInt(kCoins)) + earned;
  const auto held = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max()));
  store.SetInt(kCoins, held);
  return held;
}

}  // namespace bw::progress
