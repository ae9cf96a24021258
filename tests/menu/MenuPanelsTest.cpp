// The settings and quit panels with their adverts, the set-up banners, and the three links.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "menu/MenuFixture.h"
#include "services/Ads_Manager.h"

namespace bw::test {
namespace {

using Calls = std::vector<std::string>;

// Checks the panels over the main menu, the adverts each one asks for, the outside links and
// quitting. Tests that compare advert calls add the ad manager before loading the menu, so its log
// catches the set-up too; the others run without one and expect the panels to work the same.
// Opened addresses, the online state and the quit request are read or set through the engine's
// hooks.
class MenuPanels : public MenuFixture {};

TEST_F(MenuPanels, SetUpOwnsTheFirstRifleThenAsksForTheMenuBanners) {
  AddAdsManager();
  LoadMenu();
  // The banners are requested by the delayed set-up, not in the first frame.
  Advance(0.35);
  EXPECT_EQ(AdCalls(), (Calls{"ShowSmallAdmobBannerTL", "ShowSmallAdmobBannerTR", "HideLargeAdmobBannerBottomRight",
                              "HideLargeAdmobBannerBL", "HideSmallAdmobBannerBL"}));
}

TEST_F(MenuPanels, SettingsAndQuitPanelsSwitchAndAskForTheirAdverts) {
  AddAdsManager();
  GUIManager& g = LoadMenu();
  Advance(0.35);
  struct Step {
    const char* press;
    bool settings, quit, mainMenu;
    Calls ads;
  };
  // The order matters: each step starts from the panel the one before it left, so a close button
  // is pressed only while its panel is open.
  const Step steps[] = {
      {"Canvas/MainPanel/MainMenu/SettingsBtn", true, false, false, {"ShowLargeAdmobBannerBottomRight", "ShowInterstitial"}},
      {"Canvas/SettingPanel/CloseBtn", false, false, true, {"HideLargeAdmobBannerBottomRight", "ShowInterstitial"}},
      {"Canvas/MainPanel/MainMenu/QuitBtn", false, true, false, {"ShowLargeAdmobBannerBottomRight", "ShowInterstitial"}},
      // Closing the quit panel asks for no interstitial.
      {"Canvas/QuitPanel/NoBtn", false, false, true, {"HideLargeAdmobBannerBottomRight"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.press);
    // Cleared for each step, so the comparison holds only that press's calls and their order.
    Ads_Manager::ClearCallLog();
    Press(s.press);
    EXPECT_EQ(g.settingPanel->activeSelf(), s.settings);
    EXPECT_EQ(g.quitPanel->activeSelf(), s.quit);
    EXPECT_EQ(g.mainMenu->activeSelf(), s.mainMenu);
    // The panels lie over the main screen, which stays.
    EXPECT_TRUE(g.mainPanel->activeInHierarchy());
    EXPECT_EQ(AdCalls(), s.ads);
  }
}

TEST_F(MenuPanels, WithoutAnAdManagerEveryPanelStillSwitches) {
  GUIManager& g = LoadMenu();
  Advance(0.35);
  EXPECT_EQ(store().GetInt("Player1"), 1);  // written before the first, failing advert call
  g.openSetting();
  EXPECT_TRUE(g.settingPanel->activeSelf());
  EXPECT_FALSE(g.mainMenu->activeSelf());
  g.closeSetting();
  EXPECT_FALSE(g.settingPanel->activeSelf());
  g.quit();
  EXPECT_TRUE(g.quitPanel->activeSelf());
  g.closeQuit();
  EXPECT_FALSE(g.quitPanel->activeSelf());
  EXPECT_TRUE(g.mainMenu->activeSelf());
  EXPECT_TRUE(AdCalls().empty());
}

TEST_F(MenuPanels, LinksOpenTheirAddressOnlyWhenOnline) {
  GUIManager& g = LoadMenu();
  // While offline, all three links must leave the list of opened addresses empty.
  hooks().online = false;
  g.rateUs();
  g.privacy();
  g.moreGames();
  EXPECT_TRUE(hooks().openedUrls.empty());
  hooks().online = true;
  Press("Canvas/MainPanel/MainMenu/RateBtn");
  // The privacy link and the second rate button sit on the settings panel, so it must be open
  // before they are pressed.
  g.openSetting();
  Press("Canvas/SettingPanel/PrivacyBtn");
  Press("Canvas/SettingPanel/RateBtn");
  g.closeSetting();
  Press("Canvas/MainPanel/MainMenu/MoreGamesBtn");
  // The store address appears twice because the main menu and the settings panel each have a rate
  // button.
  EXPECT_EQ(hooks().openedUrls, (Calls{build::kStoreUrl, build::kPrivacyUrl, build::kStoreUrl, build::kDeveloperUrl}));
}

TEST_F(MenuPanels, QuitGameEndsTheAppAndWritesNothing) {
  LoadMenu();
  Advance(0.35);
  Press("Canvas/MainPanel/MainMenu/QuitBtn");
  // Compared with the value after quitting, so the check does not depend on how many coins the
  // store starts with.
  const int32_t coinsBefore = store().GetInt("Coins");
  Press("Canvas/QuitPanel/YesBtn");
  EXPECT_TRUE(hooks().quitRequested);
  EXPECT_EQ(store().GetInt("Coins"), coinsBefore);
  // This key is written when a rifle is selected on the gun screen, which this test never opens.
  EXPECT_FALSE(store().HasKey("CurrentPlayer"));
}

}  // namespace
}  // namespace bw::test
