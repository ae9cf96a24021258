// The menu's set-up before the first frame, the sound switch, focus, and the level locks.
#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progress/LevelCount.h"

namespace bw::test {
namespace {

// Tests that need saved values write them to the store before LoadMenu, because the menu reads
// them as it loads. They then compare two sides that must agree: the store's keys and the objects
// the GUIManager holds. Set-up that runs on a delay is reached with Advance, which moves game
// time, while button presses and focus changes are checked without advancing.
class MenuSetup : public MenuFixture {};

TEST_F(MenuSetup, FirstRunWritesSoundShowsZeroAndOwnsFirstRifleFromThreeTenths) {
  GUIManager& g = LoadMenu();
  EXPECT_EQ(store().GetInt("Sound"), 1);
  EXPECT_FLOAT_EQ(g.BGSound->volume(), 1.0f);
  EXPECT_TRUE(g.mute->activeInHierarchy());
  EXPECT_FALSE(g.sound->activeInHierarchy());
  EXPECT_EQ(g.coin_collect->text, "0");
  EXPECT_EQ(progress::LevelCount::totalLevel, 20);
  EXPECT_EQ(g.canvass->GetComponent<Canvas>()->renderMode, CanvasMode::ScreenSpaceOverlay);
  // HasKey tells a key that was never written from a stored zero. The label reads "0", yet no
  // Coins entry is created for it.
  EXPECT_FALSE(store().HasKey("Player1"));
  EXPECT_FALSE(store().HasKey("Coins"));
  // 0.25 is short of the delay and 0.25 + 0.1 = 0.35 is past it, so neither check depends on
  // rounding exactly at 0.3.
  Advance(0.25);
  EXPECT_FALSE(store().HasKey("Player1"));
  Advance(0.1);
  EXPECT_EQ(store().GetInt("Player1"), 1);
  EXPECT_FALSE(store().HasKey("LevelPlayed"));
  EXPECT_FALSE(store().HasKey("CurrentPlayer"));
}

TEST_F(MenuSetup, StoredBalanceIsShown) {
  store().SetInt("Coins", 1234);
  EXPECT_EQ(LoadMenu().coin_collect->text, "1234");
}

TEST_F(MenuSetup, SoundSwitchFollowsTheStoredValue) {
  struct Case {
    int32_t stored;
    bool soundShown, muteShown;
    float volume;
  };
  // The scene starts with `mute` shown, `sound` hidden and the music at full volume, so a value
  // the menu ignores leaves exactly that.
  for (const Case c : {Case{0, true, false, 0.0f}, Case{1, false, true, 1.0f}, Case{2, false, true, 1.0f}, Case{-1, false, true, 1.0f}}) {
    SCOPED_TRACE(c.stored);
    store().SetInt("Sound", c.stored);
    GUIManager& g = LoadMenu();
    // Loading leaves the number as it was: 2 and -1 count as on but are not rewritten to 1.
    EXPECT_EQ(store().GetInt("Sound"), c.stored);
    EXPECT_EQ(g.sound->activeInHierarchy(), c.soundShown);
    EXPECT_EQ(g.mute->activeInHierarchy(), c.muteShown);
    EXPECT_FLOAT_EQ(g.BGSound->volume(), c.volume);
  }
}

TEST_F(MenuSetup, SoundButtonsFlipControlsAndVolumeAtOnce) {
  store().SetInt("Sound", 0);
  GUIManager& g = LoadMenu();
  // `Sound` is the control shown while the music is off, so starting from 0 makes it the one to
  // press.
  Press("Canvas/MainPanel/SoundBar/Sound");
  EXPECT_EQ(store().GetInt("Sound"), 1);
  EXPECT_FALSE(g.sound->activeInHierarchy());
  EXPECT_TRUE(g.mute->activeInHierarchy());
  EXPECT_FLOAT_EQ(g.BGSound->volume(), 1.0f);
  Press("Canvas/MainPanel/SoundBar/Mute");
  EXPECT_EQ(store().GetInt("Sound"), 0);
  EXPECT_TRUE(g.sound->activeInHierarchy());
  EXPECT_FALSE(g.mute->activeInHierarchy());
  EXPECT_FLOAT_EQ(g.BGSound->volume(), 0.0f);
}

TEST_F(MenuSetup, FocusFreezesTimeAndPausesAudioAndRegainingRestoresScaleOne) {
  LoadMenu();
  // A scale other than 1 shows that regaining focus sets 1.0 and does not bring back the earlier
  // 0.3.
  engine_->time().SetTimeScale(0.3);
  engine_->SetFocus(false);
  EXPECT_EQ(engine_->time().timeScale(), 0.0);
  EXPECT_TRUE(hooks().audioPaused);
  // A pending set-up call waits while time stands still.
  Advance(1.0);
  EXPECT_FALSE(store().HasKey("Player1"));
  engine_->SetFocus(true);
  EXPECT_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_FALSE(hooks().audioPaused);
  Advance(0.35);
  EXPECT_EQ(store().GetInt("Player1"), 1);
}

TEST_F(MenuSetup, LevelLocksFollowLevelPlayed) {
  struct Case {
    int32_t played;  // -1 means never written
    int openLevels;  // buttons of levels 1..openLevels are active
    int hiddenLocks; // the first hiddenLocks locks are hidden
  };
  // With 3 played, levels 1 to 4 are open and locks 0 to 2 are hidden, so lock i belongs to level
  // i + 2 and level 1 has none. Negative values act like 0, and 25 is held to the 20 levels and 19
  // locks that exist.
  for (const Case c : {Case{-1, 1, 0}, Case{0, 1, 0}, Case{-5, 1, 0}, Case{3, 4, 3}, Case{19, 20, 19}, Case{25, 20, 19}}) {
    SCOPED_TRACE(c.played);
    // Clearing drops what the previous row and its menu stored, so no row inherits a LevelPlayed.
    store().Clear();
    if (c.played != -1) store().SetInt("LevelPlayed", c.played);
    GUIManager& g = LoadMenu();
    // The sizes are asserted because the loops below index up to them.
    ASSERT_EQ(g.levels.size(), 20);
    ASSERT_EQ(g.locks.size(), 19);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(g.levels[k].activeSelf(), k < c.openLevels) << "level " << k + 1;
    for (int i = 0; i < 19; ++i) EXPECT_EQ(g.locks[i].activeSelf(), i >= c.hiddenLocks) << "lock " << i;
  }
}

}  // namespace
}  // namespace bw::test
