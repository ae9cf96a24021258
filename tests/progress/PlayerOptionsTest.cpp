// The player's own settings: defaults, ranges, and keys that cannot meet the progress keys.
// Depends on: PlayerOptions, ProgressKeys, SettingsStore (in memory).
#include <gtest/gtest.h>

#include <string>

#include "platform/store/SettingsStore.h"
#include "progress/PlayerOptions.h"
#include "progress/ProgressKeys.h"

namespace bw::progress {
namespace {

TEST(PlayerOptions, DefaultsRangesAndRoundTrip) {
  auto store = SettingsStore::OpenInMemory();
  PlayerOptions o = ReadPlayerOptions(*store);
  EXPECT_EQ(o.lookSpeed, 100);
  EXPECT_FALSE(o.invertY);
  EXPECT_EQ(o.volume, 100);
  WritePlayerOptions(*store, {150, true, 40});
  o = ReadPlayerOptions(*store);
  EXPECT_EQ(o.lookSpeed, 150);
  EXPECT_TRUE(o.invertY);
  EXPECT_EQ(o.volume, 40);
  const struct { int32_t look, volume, invert; int32_t wantLook, wantVolume; bool wantInvert; } hostile[] = {
      {-5, -5, 7, kLookSpeedMin, 0, false}, {100000, 1000, 1, kLookSpeedMax, 100, true}, {0, 0, 0, kLookSpeedMin, 0, false}};
  for (const auto& h : hostile) {
    store->SetInt(kLookSpeedKey, h.look);
    store->SetInt(kVolumeKey, h.volume);
    store->SetInt(kInvertYKey, h.invert);
    o = ReadPlayerOptions(*store);
    EXPECT_EQ(o.lookSpeed, h.wantLook) << h.look;
    EXPECT_EQ(o.volume, h.wantVolume) << h.volume;
    EXPECT_EQ(o.invertY, h.wantInvert) << h.invert;
  }
}

TEST(PlayerOptions, KeysCannotMeetTheProgressKeys) {
  const std::string progress[] = {kLevelNumber, kLevelPlayed, kCoins, kPlayer, kCurrentPlayer, kSound};
  for (const char* key : {kLookSpeedKey, kInvertYKey, kVolumeKey}) {
    const std::string k = key;
    EXPECT_EQ(k.rfind("options.", 0), 0u) << k;
    for (const std::string& p : progress) EXPECT_NE(k, p);
    // No ownership key "Player" + digits can equal it, whatever the index.
    EXPECT_NE(k.rfind(kPlayer, 0), 0u) << k;
  }
  // Writing the options leaves every progress key as it was.
  auto store = SettingsStore::OpenInMemory();
  store->SetInt(kSound, 1);
  store->SetInt(OwnershipKey(0), 1);
  WritePlayerOptions(*store, {50, true, 0});
  EXPECT_EQ(store->GetInt(kSound), 1);
  EXPECT_EQ(store->GetInt(OwnershipKey(0)), 1);
}

}  // namespace
}  // namespace bw::progress
