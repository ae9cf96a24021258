// Level selection and the held load of the gameplay scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu/MenuFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "services/Ads_Manager.h"

namespace bw::test {
namespace {

// Follows the menu from the level screen to the gameplay scene: a chosen level is stored, the
// loading screen appears, and a load starts 0.1 s later that is held back before the scene
// switches. OpenLevels walks there through the gun screen. Tests that wait for the switch call
// UseStubGameplay before choosing a level, so the load finds a tiny scene, and SecondsUntilSwitch
// times the hold.
class LevelSelect : public MenuFixture {
 protected:
  // The menu on the level screen, reached as a player would.
  GUIManager& OpenLevels() {
    GUIManager& g = LoadMenu();
    // The gun screen offers Select only for an owned rifle, so the first one must be owned before
    // the presses.
    Advance(0.35);
    Press("Canvas/MainPanel/MainMenu/PlayBtn");
    Press("Canvas/GunPanel/SelectBtn");
    return g;
  }
  // Points the engine at a folder whose "GamePlay" is a one-object scene, so these tests see
  // only the menu's side of the switch.
  void UseStubGameplay() {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "bw_menu_stub_assets";
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine is pointed at the folder.
    std::ofstream(dir / "scenes" / "GamePlay.json") << R"({"objects": [{"name": "Stub"}]})";
    engine_->SetAssetsDir(dir);
  }
  // Runs frames until the scene is no longer MainMenu; returns the scaled seconds it took.
  double SecondsUntilSwitch(double limit) {
    const double start = engine_->time().time();
    while (engine_->currentScene().name() == "MainMenu" && engine_->time().time() - start < limit) Frames(1);
    // If the switch never comes this returns about the limit instead of looping forever, and the
    // caller's upper bound then fails.
    return engine_->time().time() - start;
  }
};

TEST_F(LevelSelect, BackToTheGunScreenRestoresCameraModeAndModels) {
  GUIManager& g = OpenLevels();
  Press("Canvas/LevelPanel/BackBtn");
  EXPECT_TRUE(g.GunPanel->activeSelf());
  EXPECT_TRUE(g.GunsObj->activeSelf());
  EXPECT_FALSE(g.lvlPanel->activeSelf());
  EXPECT_EQ(g.canvass->GetComponent<Canvas>()->renderMode, CanvasMode::ScreenSpaceCamera);
}

TEST_F(LevelSelect, ChoosingALevelStoresItAndShowsTheLoadingScreenAtOnce) {
  store().SetInt("LevelPlayed", 4);
  GUIManager& g = OpenLevels();
  Press("Canvas/LevelPanel/Levels/Level5");
  EXPECT_EQ(store().GetInt("levelNumber"), 5);
  EXPECT_FALSE(g.lvlPanel->activeSelf());
  EXPECT_TRUE(g.loadPanel->activeInHierarchy());
  EXPECT_EQ(g.gameplayLoad(), nullptr);  // the load starts 0.1 s later
}

TEST_F(LevelSelect, EveryLevelButtonChoosesItsOwnNumber) {
  store().SetInt("LevelPlayed", 19);
  GUIManager& g = OpenLevels();
  for (int k = 0; k < 20; ++k) {
    // Reads each button's binding instead of pressing it, because a press would close the level
    // screen. Index 0 must pass 1 and index 19 must pass 20.
    const auto& binding = g.levels[k].GetComponent<Button>()->onClick;
    ASSERT_EQ(binding.operation, "selectLevel");
    ASSERT_EQ(binding.args.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(binding.args[0]), k + 1);
  }
}

TEST_F(LevelSelect, SwitchComesSixSecondsAfterTheLoadIsReadyAndNeverBeforeSixPointOne) {
  AddAdsManager();
  GUIManager& g = OpenLevels();
  Ads_Manager::ClearCallLog();
  UseStubGameplay();
  g.selectLevel(1);
  // Nothing is asked for at 0.95 s and everything by 1.05 s, which places the adverts at about 1
  // s.
  Advance(0.95);
  EXPECT_TRUE(AdCalls().empty());
  Advance(0.1);
  EXPECT_EQ(AdCalls(), (std::vector<std::string>{"HideSmallAdmobBannerTC", "ShowSmallAdmobBannerTL", "ShowSmallAdmobBannerTR",
                                                 "ShowLargeAdmobBannerBL", "ShowLargeAdmobBannerBottomRight", "ShowInterstitial"}));
  ASSERT_NE(g.gameplayLoad(), nullptr);
  EXPECT_FALSE(g.gameplayLoad()->allowSceneActivation);
  // Adds the 1.05 s already run. The load starts at 0.1 s and is held for 6 s, so 6.1 s is the
  // earliest switch.
  const double waited = 1.05 + SecondsUntilSwitch(12.0);
  EXPECT_GE(waited, 6.1);
  EXPECT_LT(waited, 6.6);
  EXPECT_EQ(engine_->currentScene().name(), "GamePlay");
}

TEST_F(LevelSelect, TheHeldLoadWaitsWhileTheAppIsOutOfFocus) {
  GUIManager& g = OpenLevels();
  UseStubGameplay();
  g.selectLevel(2);
  Advance(2.0);
  engine_->SetFocus(false);
  Advance(10.0);
  EXPECT_EQ(engine_->currentScene().name(), "MainMenu");
  engine_->SetFocus(true);
  // Only time in focus counts: 2.0 + 4.6 = 6.6 s passes the 6.1 s minimum, while the 10 s out of
  // focus added nothing.
  Advance(4.6);
  EXPECT_EQ(engine_->currentScene().name(), "GamePlay");
}

TEST_F(LevelSelect, WithoutAnAdManagerTheLoadGoesOn) {
  GUIManager& g = OpenLevels();
  UseStubGameplay();
  g.selectLevel(3);
  Advance(7.0);
  EXPECT_EQ(engine_->currentScene().name(), "GamePlay");
  EXPECT_EQ(store().GetInt("levelNumber"), 3);
}

TEST_F(LevelSelect, ALoadThatCannotBeBuiltLeavesTheLoadingScreenUp) {
  GUIManager& g = OpenLevels();
  g.selectLevel(1);
  // An assets folder without the gameplay scene.
  const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "bw_menu_no_assets";
  std::filesystem::create_directories(empty);
  engine_->SetAssetsDir(empty);
  // Well past the usual switch at just over 6 s, so still being on MainMenu means the load failed
  // and is not merely late.
  Advance(8.0);
  EXPECT_EQ(engine_->currentScene().name(), "MainMenu");
  EXPECT_TRUE(g.loadPanel->activeInHierarchy());
  ASSERT_NE(g.gameplayLoad(), nullptr);
  EXPECT_TRUE(g.gameplayLoad()->failed());
}

}  // namespace
}  // namespace bw::test
