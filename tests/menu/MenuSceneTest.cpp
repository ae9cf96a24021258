// The MainMenu scene's data: the references the controller needs, the seven rifle models, and
// rifle cards that agree with the kit's rifle catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "menu/GunPrices.h"
#include "menu/MenuFixture.h"
#include "menu/rotator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/RifleCatalog.h"
#include "platform/ui/Graphic.h"

namespace bw::test {
namespace {

std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// How the displays word the catalogue figures. The zoom is the magnification against the
// unscoped 60-degree view.
std::string ZoomText(float fov) {
  const double half = [](double deg) { return deg * M_PI / 360.0; }(fov);
  return Format("Zoom: %.1fx", std::tan(M_PI / 6.0) / std::tan(half));
}

class MenuScene : public MenuFixture {};

TEST_F(MenuScene, ControllerHoldsEveryScreenAndTheListsAgree) {
  GUIManager& g = LoadMenu();
  for (const ObjectRef* r : {&g.GunPanel, &g.mainPanel, &g.quitPanel, &g.loadPanel, &g.settingPanel, &g.lvlPanel, &g.mainMenu,
                             &g.selectBtn, &g.purchaseBtn, &g.purchaseWarning, &g.sound, &g.mute, &g.GunsObj, &g.Guncamera,
                             &g.canvass})
    EXPECT_TRUE(r->alive());
  EXPECT_TRUE(g.BGSound.alive());
  EXPECT_TRUE(g.coin_collect.alive());
  EXPECT_TRUE(g.Text1.alive());
  EXPECT_EQ(g.Guns.size(), kit::kRifleCount);
  EXPECT_EQ(g.GunSpecs.size(), g.Guns.size());
  EXPECT_LE(g.Guns.size(), static_cast<int>(kGunPrices.size()));
  EXPECT_EQ(g.levels.size(), g.locks.size() + 1);
  // The screens a player has not opened yet start hidden.
  EXPECT_TRUE(g.mainPanel->activeSelf());
  for (const ObjectRef* r : {&g.GunPanel, &g.quitPanel, &g.loadPanel, &g.settingPanel, &g.lvlPanel, &g.purchaseWarning,
                             &g.GunsObj, &g.Guncamera})
    EXPECT_FALSE((*r)->activeSelf()) << (*r)->path();
}

TEST_F(MenuScene, EachRifleModelSpinsAndIsDrawnAsItsCatalogueRifle) {
  GUIManager& g = LoadMenu();
  for (int i = 0; i < g.Guns.size(); ++i) {
    SceneObject& gun = g.Guns[i];
    EXPECT_EQ(gun.name(), kit::Rifle(i).name);
    EXPECT_NE(gun.GetComponent<rotator>(), nullptr);
    ASSERT_NE(gun.GetComponent<ModelRenderer>(), nullptr);
    EXPECT_EQ(gun.GetComponent<ModelRenderer>()->model, "rifle." + std::to_string(i));
    EXPECT_EQ(gun.parent(), g.GunsObj.get());
  }
}

TEST_F(MenuScene, SpecificationDisplaysShowTheCatalogueFigures) {
  GUIManager& g = LoadMenu();
  for (int i = 0; i < g.GunSpecs.size(); ++i) {
    SCOPED_TRACE(i);
    const kit::RifleDef& r = kit::Rifle(i);
    SceneObject& card = g.GunSpecs[i];
    auto text = [&](const char* child) { return card.Find(child)->RequireComponent<Label>().text; };
    EXPECT_EQ(text("Name"), r.name);
    EXPECT_EQ(text("Damage"), Format("Damage: %.0f", r.damage));
    EXPECT_EQ(text("Zoom"), ZoomText(r.zoomFov));
    EXPECT_EQ(text("FireRate"), Format("Fire rate: %.0f shots/min", std::round(60.0 / r.fireInterval)));
    EXPECT_EQ(text("Magazine"), Format("Magazine: %.0f rounds", r.magazine));
  }
}

// The device also answers to an older spelling; the scene names the clip the way the device
// registers it, so nothing depends on that leniency.
TEST_F(MenuScene, MusicLoopsTheMenuClipByItsRegisteredName) {
  GUIManager& g = LoadMenu();
  EXPECT_EQ(g.BGSound->clip, audio::clip::kMenuMusic);
  EXPECT_TRUE(g.BGSound->loop);
}

TEST_F(MenuScene, PriceTableRunsFromZeroToSixThousandAndRejectsOtherIndices) {
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GunPrice(i), 1000 * i);
  EXPECT_THROW(GunPrice(7), IndexOutOfRangeError);
  EXPECT_THROW(GunPrice(-1), IndexOutOfRangeError);
}

}  // namespace
}  // namespace bw::test
