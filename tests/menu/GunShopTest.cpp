// The gun browser and the coin shop: browsing with wrap-around, the single-gun case, prices and
// ownership, buying, the warning, picking, and the spin of the browsed model.
#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "menu/GunShowcase.h"
#include "menu/rotator.h"
#include "platform/engine/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "services/Ads_Manager.h"

namespace bw::test {
namespace {

// Drives the gun screen through its buttons and the controller's methods, and checks what is shown
// and what reaches the settings store. OpenShop gets there as a player would, and tests that need
// coins or an owned rifle write them to the store before calling it. Browsing, picking and buying
// all act on one browsed index, which runs from 0, while the ownership keys in the store count
// from 1. Several checks rest on delayed calls, so the exact seconds passed to Advance matter.
class GunShop : public MenuFixture {
 protected:
  // The menu after its set-up has owned the first rifle, on the gun screen.
  GUIManager& OpenShop() {
    GUIManager& g = LoadMenu();
    // LoadMenu runs a single frame, and the first rifle becomes owned only a little later. Without
    // this wait the screen opens with neither Select nor Purchase, as the test that presses Play
    // at once shows.
    Advance(0.35);
    Press("Canvas/MainPanel/MainMenu/PlayBtn");
    return g;
  }
  bool Spinning(GUIManager& g, int i) { return g.Guns[i].RequireComponent<rotator>().enabled(); }
  int ShownSpec(GUIManager& g) {
    // Stays -1 when no card is active. With two active cards the expectation below fails, but the
    // loop goes on and the last index is returned.
    int shown = -1;
    for (int i = 0; i < g.GunSpecs.size(); ++i)
      if (g.GunSpecs[i].activeSelf()) {
        EXPECT_EQ(shown, -1) << "two rifle cards shown";
        shown = i;
      }
    return shown;
  }
};

TEST_F(GunShop, PlayShowsTheGunScreenWithTheFirstRifleOwned) {
  GUIManager& g = OpenShop();
  EXPECT_FALSE(g.mainPanel->activeSelf());
  EXPECT_TRUE(g.GunPanel->activeInHierarchy());
  EXPECT_TRUE(g.GunsObj->activeInHierarchy());
  EXPECT_TRUE(g.Guncamera->activeInHierarchy());
  EXPECT_EQ(g.canvass->GetComponent<Canvas>()->renderMode, CanvasMode::ScreenSpaceCamera);
  EXPECT_EQ(g.browsedGun(), 0);
  EXPECT_EQ(ShownSpec(g), 0);
  EXPECT_EQ(g.Text1->text, "Owned");
  EXPECT_TRUE(g.selectBtn->activeSelf());
  EXPECT_FALSE(g.purchaseBtn->activeSelf());

  Press("Canvas/GunPanel/BackBtn");
  EXPECT_TRUE(g.mainPanel->activeSelf());
  EXPECT_FALSE(g.GunPanel->activeSelf());
  EXPECT_FALSE(g.GunsObj->activeSelf());
  EXPECT_TRUE(g.Guncamera->activeSelf());  // the gun camera is left on
  EXPECT_EQ(g.canvass->GetComponent<Canvas>()->renderMode, CanvasMode::ScreenSpaceOverlay);
}

// An upright window puts the card under the title, where the wide layout's model spot is
// covered; the stand moves to the free space and back when the window is wide again.
TEST_F(GunShop, TheModelStandFollowsTheWindowsShape) {
  InputState& in = InputState::Current();
  // The input state is reached by reference and outlives this test, so a copy is kept and written
  // back at the end; otherwise the changed window size would stay set.
  const InputState saved = in;
  GUIManager& g = OpenShop();
  const Vec3 wide = g.GunsObj->localPosition();
  const Vec3 wideScale = g.GunsObj->localScale();
  const GunShowcase& show = g.GunsObj->RequireComponent<GunShowcase>();
  in.screenWidth = 720;
  in.screenHeight = 1280;
  // The stand moves only as frames run, so the new size needs some before it can be checked.
  Advance(0.1);
  EXPECT_EQ(g.GunsObj->localPosition(), show.uprightPosition);
  EXPECT_EQ(g.GunsObj->localScale(), wideScale * show.uprightScale);
  in.screenWidth = 1280;
  in.screenHeight = 720;
  Advance(0.1);
  EXPECT_EQ(g.GunsObj->localPosition(), wide);
  EXPECT_EQ(g.GunsObj->localScale(), wideScale);
  in = saved;
}

TEST_F(GunShop, OpenedBeforeTheFirstRifleIsOwnedShowsNeitherControl) {
  GUIManager& g = LoadMenu();
  // Pressed after LoadMenu's one frame, before the first rifle is owned. Rifle 0 then shows its
  // price, which is 0.
  Press("Canvas/MainPanel/MainMenu/PlayBtn");
  EXPECT_EQ(g.Text1->text, "0");
  EXPECT_FALSE(g.selectBtn->activeSelf());
  EXPECT_FALSE(g.purchaseBtn->activeSelf());
}

TEST_F(GunShop, BrowsingWrapsAroundBothWays) {
  GUIManager& g = OpenShop();
  // Stepping back from 0 lands on the last of the seven rifles, index 6, priced 6 * 1000 = 6000.
  // Stepping forward from there returns to 0.
  g.previousGun();
  EXPECT_EQ(g.browsedGun(), 6);
  EXPECT_EQ(ShownSpec(g), 6);
  EXPECT_EQ(g.Text1->text, "6000");
  EXPECT_FALSE(g.selectBtn->activeSelf());
  EXPECT_TRUE(g.purchaseBtn->activeSelf());
  g.nextGun();
  EXPECT_EQ(g.browsedGun(), 0);
  EXPECT_EQ(g.Text1->text, "Owned");
  for (int expected : {1, 2, 3}) {
    Press("Canvas/GunPanel/NextBtn");
    EXPECT_EQ(g.browsedGun(), expected);
    EXPECT_EQ(g.Text1->text, std::to_string(expected * 1000));
  }
  // Browsing switches only the display: the first model stays the one on show.
  EXPECT_TRUE(g.Guns[0].activeSelf());
  EXPECT_FALSE(g.Guns[3].activeSelf());
}

TEST_F(GunShop, ASingleGunStaysOnShowWhicheverWayThePlayerBrowses) {
  GUIManager& g = OpenShop();
  // Both lists are cut together because a rifle and its card share an index. With one entry, a
  // step either way must wrap back to 0.
  g.Guns = RefList<SceneObject>{g.Guns.at(0)};
  g.GunSpecs = RefList<SceneObject>{g.GunSpecs.at(0)};
  g.nextGun();
  EXPECT_EQ(g.browsedGun(), 0);
  g.previousGun();
  EXPECT_EQ(g.browsedGun(), 0);
  EXPECT_EQ(ShownSpec(g), 0);
}

TEST_F(GunShop, ChangeGunShowsExactlyThatModelAndRecordsIt) {
  GUIManager& g = OpenShop();
  // Pick buttons are numbered from 1, so Pick5 means index 4. That rifle is not owned, so the
  // label shows its price, 4000.
  Press("Canvas/GunPanel/Picks/Pick5");
  EXPECT_EQ(g.browsedGun(), 4);
  EXPECT_EQ(store().GetInt("Player"), 4);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g.Guns[i].activeSelf(), i == 4) << i;
  EXPECT_EQ(ShownSpec(g), 4);
  EXPECT_EQ(g.Text1->text, "4000");
}

TEST_F(GunShop, BuyingWithExactlyThePriceLeavesZeroAndKeepsThePriceLabel) {
  // Exactly the price of rifle 1, the lowest balance that can buy it: 1000 - 1000 leaves 0.
  store().SetInt("Coins", 1000);
  GUIManager& g = OpenShop();
  g.nextGun();
  Press("Canvas/GunPanel/PurchaseBtn");
  EXPECT_EQ(store().GetInt("Coins"), 0);
  // Index 1 is stored as owned under Player2, because the keys count from 1.
  EXPECT_EQ(store().GetInt("Player2"), 1);
  EXPECT_EQ(g.coin_collect->text, "0");
  EXPECT_TRUE(g.selectBtn->activeSelf());
  EXPECT_FALSE(g.purchaseBtn->activeSelf());
  // Buying swaps the buttons but leaves the label alone. It turns to Owned only when the rifle is
  // browsed again, which the next two calls do.
  EXPECT_EQ(g.Text1->text, "1000");
  g.nextGun();
  g.previousGun();
  EXPECT_EQ(g.Text1->text, "Owned");
}

TEST_F(GunShop, OneCoinShortShowsTheWarningForOneAndAHalfSecondsFromTheFirstPress) {
  // Rifle 2 costs 2000, so this is one coin short.
  store().SetInt("Coins", 1999);
  GUIManager& g = OpenShop();
  g.nextGun();
  g.nextGun();
  Press("Canvas/GunPanel/PurchaseBtn");
  EXPECT_TRUE(g.purchaseWarning->activeSelf());
  Advance(0.5);
  Press("Canvas/GunPanel/PurchaseBtn");  // a second hide is scheduled; the first still fires
  // Now 0.5 + 0.95 = 1.45 s after the first press, just before its hide at 1.5 s. The next 0.1 s
  // passes that moment, while the second press's hide is not due until 2.0 s.
  Advance(0.95);
  EXPECT_TRUE(g.purchaseWarning->activeSelf());
  Advance(0.1);
  EXPECT_FALSE(g.purchaseWarning->activeSelf());
  EXPECT_EQ(store().GetInt("Coins"), 1999);
  // Checks for the key itself, since a refused purchase must not write even a 0.
  EXPECT_FALSE(store().HasKey("Player3"));
  EXPECT_EQ(g.coin_collect->text, "1999");
  EXPECT_TRUE(g.purchaseBtn->activeSelf());
}

TEST_F(GunShop, SelectingRifleFourWritesIndexThreeAndOpensTheLevels) {
  AddAdsManager();
  // Makes rifle four, index 3, owned, so that Select is offered after three steps.
  store().SetInt("Player4", 1);
  GUIManager& g = OpenShop();
  for (int i = 0; i < 3; ++i) g.nextGun();
  ASSERT_TRUE(g.selectBtn->activeSelf());
  // Drops the calls made while the menu was set up, so the list below holds only what Select asks
  // for, in order.
  Ads_Manager::ClearCallLog();
  Press("Canvas/GunPanel/SelectBtn");
  EXPECT_EQ(store().GetInt("CurrentPlayer"), 3);
  EXPECT_FALSE(g.GunPanel->activeSelf());
  EXPECT_FALSE(g.GunsObj->activeSelf());
  EXPECT_TRUE(g.lvlPanel->activeSelf());
  EXPECT_EQ(g.canvass->GetComponent<Canvas>()->renderMode, CanvasMode::ScreenSpaceOverlay);
  EXPECT_EQ(AdCalls(), (std::vector<std::string>{"HideSmallAdmobBannerTL", "HideSmallAdmobBannerTR",
                                                 "ShowSmallAdmobBannerTL", "ShowSmallAdmobBannerTR"}));
}

TEST_F(GunShop, EachBrowsePausesTheNewGunAndItsOwnDelayedCallRestartsWhateverIsBrowsedThen) {
  GUIManager& g = OpenShop();
  Advance(1.05);  // the spin started by opening the screen
  EXPECT_TRUE(Spinning(g, 0));
  g.nextGun();
  EXPECT_FALSE(Spinning(g, 1));
  Advance(0.3);
  g.nextGun();
  Advance(0.3);
  g.nextGun();
  EXPECT_FALSE(Spinning(g, 2));
  EXPECT_FALSE(Spinning(g, 3));
  // The first press's call fires at 1 s and enables the gun browsed then (3), not gun 1.
  Advance(0.45);
  EXPECT_TRUE(Spinning(g, 3));
  EXPECT_FALSE(Spinning(g, 1));
  EXPECT_FALSE(Spinning(g, 2));
  // By 2.05 s the calls from the presses at 0.3 s and 0.6 s have fired too, at 1.3 s and 1.6 s.
  // Both act on rifle 3, so rifles 1 and 2 stay still.
  Advance(1.0);
  EXPECT_FALSE(Spinning(g, 1));
  EXPECT_FALSE(Spinning(g, 2));
}

TEST_F(GunShop, RotatorTurnsTenDegreesPerSecondOfScaledTime) {
  GUIManager& g = OpenShop();
  Advance(1.05);
  SceneObject& gun = g.Guns[0];
  const Quat start = gun.localRotation();
  engine_->time().SetTimeScale(0.5);
  // Two seconds at half speed are one second of scaled time, hence 10 degrees.
  Advance(2.0);
  EXPECT_NEAR(AngleBetween(start, gun.localRotation()), 10.0f, 0.2f);
  // About the model's own vertical axis, in the positive sense.
  const Quat expected = start * QuatFromEuler(Vec3(0, 10, 0));
  // The angle between two rotations has no sign, so the check above would also accept a turn the
  // wrong way. Against this expected rotation such a turn would be 20 degrees off.
  EXPECT_NEAR(AngleBetween(expected, gun.localRotation()), 0.0f, 0.2f);
  engine_->time().SetTimeScale(0);
  const Quat frozen = gun.localRotation();
  Advance(1.0);
  EXPECT_NEAR(AngleBetween(frozen, gun.localRotation()), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace bw::test
