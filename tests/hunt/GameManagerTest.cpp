// The hunt controller's screens on the real GamePlay scene: set-up, sound, focus, start,
// complete (credited once per load), fail, pause and resume, restart, next and home, and the
// order of steps when a step fails. Depends on: HuntFixture.
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "hunt/HuntFixture.h"

namespace bw::test {
namespace {

using Calls = std::vector<std::string>;
// The adverts expected after a screen appears, in this order. Whole lists are compared, so a
// missing, repeated or reordered call fails.
const Calls kLateTime = {"ShowSmallAdmobBannerTL", "ShowSmallAdmobBannerTR", "ShowLargeAdmobBannerBottomRight",
                         "ShowSmallAdmobBannerBL", "ShowInterstitial"};

class GameManagerTest : public HuntFixture {};

TEST_F(GameManagerTest, FirstFrameResetsTheHuntAndCopiesTheLevel) {
  // coins and ZoomPress are static and outlive a scene, so they are dirtied before the load, along
  // with the time scale, to prove that the first frame resets them.
  GameManager::coins = 999;
  GameManager::ZoomPress = true;
  engine_->time().SetTimeScale(0.3);
  AddAdManager();
  LoadHunt(5, 0);
  EXPECT_EQ(gm().levelNumber, 5);
  EXPECT_EQ(GameManager::coins, 0);
  EXPECT_FALSE(GameManager::ZoomPress);
  EXPECT_EQ(gm().collisionCount, 0);
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_EQ(gm().pendingLoad(), nullptr);
  EXPECT_EQ(AdCalls(), (Calls{"HideLargeAdmobBannerBL", "HideLargeAdmobBannerBottomRight"}));
  EXPECT_TRUE(gm().StartPanel->activeInHierarchy());
  EXPECT_FALSE(gm().controls->activeInHierarchy());
}

// The button shown is the one that changes the setting: with 0 stored the volume is 0 and the
// sound button shows, with 1 stored the volume is 1 and the mute button shows.
TEST_F(GameManagerTest, SoundSettingDecidesButtonsAndVolume) {
  struct Case {
    int32_t stored;
    bool soundShown, muteShown;
    float volume;
  };
  // 7 is no valid switch: the scene's own state (sound on, full volume after a 0 first) stays.
  for (const Case c : {Case{0, true, false, 0.0f}, Case{1, false, true, 1.0f}}) {
    SCOPED_TRACE(c.stored);
    Settings().SetInt(progress::kSound, c.stored);
    LoadHunt(1, 0);
    EXPECT_EQ(gm().sound->activeSelf(), c.soundShown);
    EXPECT_EQ(gm().mute->activeSelf(), c.muteShown);
    EXPECT_FLOAT_EQ(gm().Sound->volume(), c.volume);
  }
  // No reload here: setSound() runs on the state left by the last row, stored 1, so mute showing
  // and volume 1 must both survive the invalid value.
  Settings().SetInt(progress::kSound, 7);
  gm().setSound();
  EXPECT_FALSE(gm().sound->activeSelf());
  EXPECT_TRUE(gm().mute->activeSelf());
  EXPECT_FLOAT_EQ(gm().Sound->volume(), 1.0f);
  // The two switches store the setting and apply it at once, with no separate setSound() call.
  gm().soundOff();
  EXPECT_EQ(Settings().GetInt(progress::kSound), 0);
  EXPECT_FLOAT_EQ(gm().Sound->volume(), 0.0f);
  EXPECT_TRUE(gm().sound->activeSelf());
  gm().soundOn();
  EXPECT_EQ(Settings().GetInt(progress::kSound), 1);
  EXPECT_FLOAT_EQ(gm().Sound->volume(), 1.0f);
  EXPECT_TRUE(gm().mute->activeSelf());
}

TEST_F(GameManagerTest, StartHuntSwitchesToTheFirstPersonView) {
  LoadHunt(3, 2);
  gm().StartHunt();
  EXPECT_FALSE(gm().StartPanel->activeInHierarchy());
  EXPECT_TRUE(gm().controls->activeInHierarchy());
  EXPECT_FALSE(lm().MainCamera->activeInHierarchy());
  EXPECT_TRUE(gm().FPSCamera->activeInHierarchy());
  EXPECT_TRUE(gm().FPSPlayer->activeInHierarchy());
  EXPECT_TRUE(sway().enabled());
  EXPECT_FALSE(gm().UICanvas->activeInHierarchy());
  // Index 2 is the rifle passed as the second argument of LoadHunt.
  EXPECT_TRUE(lm().players[2].activeInHierarchy());
  // Stosss() undoes the camera, player and sway parts of StartHunt, the same three checked above.
  lm().Stosss();
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  EXPECT_FALSE(gm().FPSPlayer->activeInHierarchy());
  EXPECT_FALSE(sway().enabled());
}

// The award is 200 coins on top of the stored 350, giving 550, and the furthest level played rises
// from 2 to 5.
TEST_F(GameManagerTest, CompletionShowsTheScreenTwoScaledSecondsLaterAndCreditsOnce) {
  AddReporter();
  AddAdManager();
  Settings().SetInt(progress::kCoins, 350);
  Settings().SetInt(progress::kLevelPlayed, 2);
  progress::LevelCount::totalLevel = 20;
  LoadHunt(5, 0);
  gm().StartHunt();
  engine_->time().SetTimeScale(0.5);  // the final shot's slow motion
  // Reading the advert calls also empties the list, so a bare AdCalls() drops what came earlier
  // and the next comparison sees new calls alone.
  AdCalls();

  gm().callComplete();
  EXPECT_FALSE(gm().controls->activeInHierarchy());
  Advance(3.9);  // 1.95 s of scaled time
  EXPECT_FALSE(gm().levelCompleteMenu->activeInHierarchy());
  // This second call comes at 1.95 s of scaled time, so its own completion would fall due at about
  // 3.95 s, after the first one has already credited.
  gm().callComplete();  // the final bullet lands a second time
  // At scale 0.5 this adds 0.1 s of scaled time, 2.05 s in all, just past the 2 s delay.
  Advance(0.2);
  ASSERT_TRUE(gm().levelCompleteMenu->activeInHierarchy());
  EXPECT_TRUE(gm().completeSound->activeInHierarchy());
  EXPECT_EQ(gm().coinsTxt->text, "200");
  EXPECT_EQ(gm().TotalCoins->text, "550");
  EXPECT_EQ(Settings().GetInt(progress::kCoins), 550);
  EXPECT_EQ(Settings().GetInt(progress::kLevelPlayed), 5);
  EXPECT_EQ(Events("LevelComplete5"), 1u);
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 0.5);  // the screen keeps the final shot's scale
  AdvanceScaled(0.15);
  EXPECT_EQ(AdCalls(), kLateTime);

  // Neither the second landing nor a direct call credits or reports again in this load.
  AdvanceScaled(3.0);
  gm().CoompleteAnim();
  EXPECT_EQ(Settings().GetInt(progress::kCoins), 550);
  EXPECT_EQ(Events("LevelComplete5"), 1u);
  EXPECT_EQ(gm().TotalCoins->text, "550");

  // The next load of the scene is a new completion.
  LoadHunt(5, 0);
  gm().callComplete();
  AdvanceScaled(2.05);
  // 550 plus another 200. The event count below reaches 2 because the reporter keeps its events
  // across loads, while the guard against a second credit starts afresh with the new scene.
  EXPECT_EQ(Settings().GetInt(progress::kCoins), 750);
  EXPECT_EQ(Events("LevelComplete5"), 2u);
}

// Reporting is optional for completion: coins and progress must be stored even when there is
// nobody to report to.
TEST_F(GameManagerTest, CompletionWithoutReporterStillStoresCoinsAndProgress) {
  progress::LevelCount::totalLevel = 20;
  LoadHunt(3, 0);
  gm().callComplete();
  Advance(2.05);
  EXPECT_TRUE(gm().levelCompleteMenu->activeInHierarchy());
  EXPECT_EQ(Settings().GetInt(progress::kCoins), 200);
  EXPECT_EQ(Settings().GetInt(progress::kLevelPlayed), 3);
  EXPECT_EQ(Events("LevelComplete3"), 0u);
}

TEST_F(GameManagerTest, FailureShowsTheFailedScreenThreeSecondsLaterThenAdverts) {
  AddReporter();
  AddAdManager();
  LoadHunt(4, 0);
  gm().StartHunt();
  AdCalls();
  gm().LvlFail();
  EXPECT_FALSE(gm().controls->activeInHierarchy());
  Advance(2.95);
  EXPECT_FALSE(gm().failpanel->activeInHierarchy());
  // From 2.95 s to 3.05 s, so the 3 s delay ends inside this step.
  Advance(0.1);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
  EXPECT_TRUE(gm().failSound->activeInHierarchy());
  EXPECT_TRUE(gm().LvlNumber->activeInHierarchy());
  EXPECT_FALSE(gm().FPSPlayer->activeInHierarchy());
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  EXPECT_FALSE(sway().enabled());
  EXPECT_EQ(Events("LevelFail4"), 1u);
  // The adverts follow the screen by a short delay of their own, so none has been called yet at
  // this point.
  EXPECT_TRUE(AdCalls().empty());
  Advance(0.1);
  EXPECT_EQ(AdCalls(), kLateTime);
}

// Unlike completion, failure stops at the missing reporter: the screen is already up by then, but
// the adverts come after the report and are never reached. The 3.5 s cover both delays.
TEST_F(GameManagerTest, FailureWithoutReporterShowsTheScreenButNoAdverts) {
  AddAdManager();
  LoadHunt(4, 0);
  AdCalls();
  gm().LvlFail();
  Advance(3.5);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
  EXPECT_TRUE(AdCalls().empty());
}

TEST_F(GameManagerTest, PauseKeepsTimeScaleAndResumeRestoresTheHunt) {
  AddAdManager();
  LoadHunt(2, 0);
  gm().StartHunt();
  AdCalls();
  // An unusual scale shows the difference between the two: pausing leaves 0.7 alone, while
  // resuming sets 1.0 and does not go back to 0.7.
  engine_->time().SetTimeScale(0.7);
  gm().OnPauseClick();
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 0.7);
  EXPECT_TRUE(gm().pauseMenu->activeInHierarchy());
  EXPECT_TRUE(gm().LvlNumber->activeInHierarchy());
  EXPECT_FALSE(gm().controls->activeInHierarchy());
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  EXPECT_FALSE(sway().enabled());
  // The adverts wait in scaled time and pausing does not freeze the clock, so they still arrive
  // behind the pause menu.
  AdvanceScaled(0.12);
  EXPECT_EQ(AdCalls(), kLateTime);
  gm().OnPauseClick();  // twice in a row: the five calls again
  AdvanceScaled(0.12);
  EXPECT_EQ(AdCalls(), kLateTime);

  gm().OnResumeClick();
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_FALSE(gm().pauseMenu->activeInHierarchy());
  EXPECT_FALSE(gm().LvlNumber->activeInHierarchy());
  EXPECT_TRUE(gm().controls->activeInHierarchy());
  EXPECT_TRUE(gm().FPSPlayer->activeInHierarchy());
  EXPECT_TRUE(sway().enabled());
  EXPECT_EQ(AdCalls(), (Calls{"HideLargeAdmobBannerBottomRight", "HideSmallAdmobBannerBL"}));
}

TEST_F(GameManagerTest, RestartReloadsSixSecondsLaterWithFreshCounters) {
  AddReporter();
  AddAdManager();
  LoadHunt(6, 0);
  EXPECT_EQ(Events("LevelStart6"), 1u);
  // Kept to tell the old controller from its replacement. After the reload it may be compared but
  // not dereferenced, because its scene is gone.
  GameManager* first = &gm();
  // A collision and a saved checkpoint give the reload something to clear; both are checked at
  // zero afterwards.
  first->checkRespawnCount();
  first->saveCheckPoint(&Obj("StartPoints/StartPoint03"));
  engine_->time().SetTimeScale(0.5);
  AdCalls();
  first->OnRestartClick();
  // Restart returns to full speed first, so the six seconds are real ones: still the old scene at
  // 5.9 s, the new one by 6.4 s.
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_TRUE(first->loadingPanel->activeInHierarchy());
  EXPECT_EQ(AdCalls(), (Calls{"HideSmallAdmobBannerBL", "ShowLargeAdmobBannerBL"}));
  Advance(5.9);
  EXPECT_EQ(&gm(), first);
  Advance(0.5);
  ASSERT_NE(&gm(), first);
  EXPECT_EQ(engine_->currentScene().name(), "GamePlay");
  EXPECT_EQ(gm().collisionCount, 0);
  EXPECT_EQ(gm().checkpointPosition(), Vec3(0.0f));
  EXPECT_FALSE(gm().loadingPanel->activeInHierarchy());
  EXPECT_EQ(Events("LevelStart6"), 2u);
}

TEST_F(GameManagerTest, HomeLoadsTheMenuAtOnce) {
  LoadHunt(6, 0);
  engine_->time().SetTimeScale(0.3);
  gm().OnPauseClick();
  gm().OnHomeClick();
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_FALSE(gm().pauseMenu->activeInHierarchy());
  EXPECT_TRUE(gm().loadingPanel->activeInHierarchy());
  // A few frames are enough, as going home has no six-second wait like restart.
  Frames(3);
  EXPECT_EQ(engine_->currentScene().name(), "MainMenu");
}

TEST_F(GameManagerTest, NextAdvancesUpToLevelTwentyThenGoesHome) {
  struct Case {
    int32_t level;
    const char* scene;  // where the player is 6.5 s after Next
    int32_t storedAfter;
  };
  // Below 20 the stored level goes up by one and the hunt loads again. From 20 on, 25 included,
  // the stored level stays as it is and the menu loads.
  for (const Case c : {Case{19, "GamePlay", 20}, Case{1, "GamePlay", 2}, Case{20, "MainMenu", 20},
                       Case{25, "MainMenu", 25}}) {
    SCOPED_TRACE(c.level);
    LoadHunt(c.level, 0);
    gm().callComplete();
    Advance(2.1);
    gm().OnNextClick();
    // Checked before time advances: the new level must be stored by the click itself, so that the
    // scene loaded later can read it.
    EXPECT_EQ(Settings().GetInt(progress::kLevelNumber), c.storedAfter);
    Advance(6.5);
    EXPECT_EQ(engine_->currentScene().name(), c.scene);
  }
}

TEST_F(GameManagerTest, NextUsesTheLevelCopiedAtStartNotTheStoredOne) {
  LoadHunt(20, 0);
  // If Next went by the stored 3 it would store 4 and reload the hunt. Going by the copied 20 it
  // loads the menu and leaves the 3 untouched.
  Settings().SetInt(progress::kLevelNumber, 3);
  gm().OnNextClick();
  Frames(3);
  EXPECT_EQ(engine_->currentScene().name(), "MainMenu");
  EXPECT_EQ(Settings().GetInt(progress::kLevelNumber), 3);
}

TEST_F(GameManagerTest, FocusFreezesTimeAndRegainingAlwaysRestoresFullSpeed) {
  LoadHunt(2, 0);
  // Starts the 3 s failure delay, which serves as a probe for whether delayed calls run while
  // focus is lost.
  gm().LvlFail();
  engine_->SetFocus(false);
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 0.0);
  EXPECT_TRUE(hooks().audioPaused);
  Advance(5.0);
  EXPECT_FALSE(gm().failpanel->activeInHierarchy());  // delayed calls wait with the time scale
  // Changed while unfocused to show that regaining focus sets 1.0 outright, whatever the scale
  // was.
  engine_->time().SetTimeScale(0.3);
  engine_->SetFocus(true);
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);
  EXPECT_FALSE(hooks().audioPaused);
  // The full delay is still to run, since none of the 5 s at scale 0 counted towards it.
  Advance(3.05);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
}

TEST_F(GameManagerTest, PrivacyOpensThePageOnlyWhenOnline) {
  LoadHunt(1, 0);
  gm().privacy();
  EXPECT_TRUE(hooks().openedUrls.empty());
  hooks().online = true;
  gm().privacy();
  EXPECT_EQ(hooks().openedUrls, (std::vector<std::string>{build::kPrivacyUrl}));
}

// Without a weapon sway on FPSWeapons each operation stops at that step: what comes before
// is done, what comes after is not.
TEST_F(GameManagerTest, MissingWeaponSwaySkipsOnlyTheStepsAfterIt) {
  AddReporter();
  AddAdManager();
  LoadHunt(2, 0);
  gm().StartHunt();
  // Points FPSWeapons at an object without the sway component, after StartHunt has run normally.
  gm().FPSWeapons = &Obj("LastShot");
  AdCalls();

  gm().OnPauseClick();
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  gm().OnResumeClick();
  EXPECT_TRUE(gm().FPSPlayer->activeInHierarchy());
  // StartHunt hid the canvas, so it is shown again by hand; a resume that got past the sway step
  // would hide it.
  gm().UICanvas->SetActive(true);
  gm().OnResumeClick();
  EXPECT_TRUE(gm().UICanvas->activeSelf());
  AdvanceScaled(0.15);
  EXPECT_EQ(AdCalls(), kLateTime);  // only the pause's late_time; no resume adverts

  // The canvas is still showing from above, so this checks that ShootFpS stops before hiding it
  // too.
  gm().ShootFpS();
  EXPECT_TRUE(gm().UICanvas->activeSelf());

  gm().LvlFail();
  // Long enough for the 3 s delay and any adverts after it. The panel and the camera come before
  // the sway step, the report and the adverts after it.
  AdvanceScaled(3.3);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  EXPECT_EQ(Events("LevelFail2"), 0u);
  EXPECT_TRUE(AdCalls().empty());
}

}  // namespace
}  // namespace bw::test
