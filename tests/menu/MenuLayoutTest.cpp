// The menu screens' layout at the 1280x720 reference size: no button, label or panel of a screen
// sits under an advert slot that can be shown on that screen, and the level grid's locks cover
// exactly the levels they keep shut. The slots come from the ads SDK's own placement.
// Depends on: the menu fixture, UI (UiRect, Button, Label, Image), the ads SDK's placement.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/MenuFixture.h"
#include "platform/ads/AdPosition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace bw::test {
namespace {

constexpr float kW = 1280, kH = 720;

struct Slot {
  const char* name;
  ads::AdSize size;
  ads::AdPosition position;
};

const Slot kTL{"banner top-left", ads::AdSize::Banner, ads::AdPosition::TopLeft};
const Slot kTC{"banner top-centre", ads::AdSize::Banner, ads::AdPosition::Top};
const Slot kTR{"banner top-right", ads::AdSize::Banner, ads::AdPosition::TopRight};
const Slot kBL{"banner bottom-left", ads::AdSize::Banner, ads::AdPosition::BottomLeft};
const Slot kRectBL{"rectangle bottom-left", ads::AdSize::MediumRectangle, ads::AdPosition::BottomLeft};
const Slot kRectBR{"rectangle bottom-right", ads::AdSize::MediumRectangle, ads::AdPosition::BottomRight};

// The slot in the UI's pixel space (origin bottom-left, y up).
Rect SlotRect(const Slot& s) {
  const ads::PixelRect p = ads::PlaceAd(s.size, s.position, static_cast<int>(kW), static_cast<int>(kH));
  return {static_cast<float>(p.x), kH - static_cast<float>(p.y + p.height), static_cast<float>(p.width),
          static_cast<float>(p.height)};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const Rect& r) {
  return "[x " + std::to_string(static_cast<int>(r.x)) + ", y " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

struct Drawn {
  std::string path;
  Rect rect;
};

// Everything a player sees under `o`: buttons, labels with text and images other than
// full-screen backdrops, with the rectangles the layout gives them.
void Collect(SceneObject& o, const Rect& parent, std::vector<Drawn>& out) {
  if (!o.activeSelf()) return;
  Rect rect = parent;
  if (auto* r = o.GetComponent<UiRect>(); r && r->enabled()) rect = r->Resolve(parent, 1.0f);
  const auto* label = o.GetComponent<Label>();
  const auto* image = o.GetComponent<Image>();
  const bool backdrop = rect.w >= kW && rect.h >= kH;
  if (o.GetComponent<Button>() || (label && !label->text.empty()) || (image && !backdrop))
    out.push_back({o.path(), rect});
  for (const auto& child : o.children()) Collect(*child, rect, out);
}

class MenuLayout : public MenuFixture {
 protected:
  std::vector<Drawn> DrawnUnder(const std::string& root) {
    std::vector<Drawn> out;
    Collect(Obj(root), Rect{0, 0, kW, kH}, out);
    return out;
  }
  Rect RectOf(const std::string& path) {
    for (const Drawn& d : DrawnUnder("Canvas"))
      if (d.path == path) return d.rect;
    throw std::runtime_error("not drawn: " + path);
  }
};

struct ScreenCase {
  const char* screen;
  std::vector<const char*> presses;  // how a player reaches it from the main menu
  const char* root;                  // what is on screen (the loading screen hides the rest)
  std::vector<Slot> slots;           // the adverts that can be up on it
};

TEST_F(MenuLayout, NothingOnAScreenSitsUnderAnAdvertThatCanShowThere) {
  // The main menu is kept clear of every slot: coming back from a hunt, that screen's
  // rectangles and bottom banner stay up until the menu's own set-up hides them.
  const std::vector<ScreenCase> cases = {
      {"main menu", {}, "Canvas", {kTL, kTC, kTR, kBL, kRectBL, kRectBR}},
      {"settings", {"Canvas/MainPanel/MainMenu/SettingsBtn"}, "Canvas", {kTL, kTC, kTR, kRectBR}},
      {"quit", {"Canvas/MainPanel/MainMenu/QuitBtn"}, "Canvas", {kTL, kTC, kTR, kRectBR}},
      {"gun screen", {"Canvas/MainPanel/MainMenu/PlayBtn"}, "Canvas", {kTL, kTC, kTR}},
      {"gun screen, not enough coins",
       {"Canvas/MainPanel/MainMenu/PlayBtn", "Canvas/GunPanel/NextBtn", "Canvas/GunPanel/PurchaseBtn"},
       "Canvas",
       {kTL, kTC, kTR}},
      {"level select", {"Canvas/MainPanel/MainMenu/PlayBtn", "Canvas/GunPanel/SelectBtn"}, "Canvas", {kTL, kTC, kTR}},
      {"loading",
       {"Canvas/MainPanel/MainMenu/PlayBtn", "Canvas/GunPanel/SelectBtn", "Canvas/LevelPanel/Levels/Level1"},
       "Canvas/LoadPanel",
       {kTL, kTR, kRectBL, kRectBR}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.screen);
    LoadMenu();
    for (const char* p : c.presses) {
      Advance(1.5);  // past each screen's delayed set-up
      Press(p);
    }
    const std::vector<Drawn> drawn = DrawnUnder(c.root);
    ASSERT_GT(drawn.size(), 1u);
    for (const Drawn& d : drawn)
      for (const Slot& s : c.slots)
        EXPECT_FALSE(Overlap(d.rect, SlotRect(s))) << d.path << " " << Describe(d.rect) << " is under the " << s.name;
  }
}

TEST_F(MenuLayout, EachLockCoversItsLevelAndShowsItsNumberAndNoTilesOverlap) {
  LoadMenu();
  Advance(1.5);
  Press("Canvas/MainPanel/MainMenu/PlayBtn");
  Advance(1.5);
  Press("Canvas/GunPanel/SelectBtn");
  // With every level open the buttons are all shown, so their rectangles can be compared.
  std::vector<Rect> tiles;
  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE(k);
    const std::string level = "Canvas/LevelPanel/Levels/Level" + std::to_string(k);
    Obj(level).SetActive(true);
    const Rect r = RectOf(level);
    EXPECT_EQ(Obj(level + "/Text").RequireComponent<Label>().text, std::to_string(k));
    if (k > 1) {
      const std::string lock = "Canvas/LevelPanel/Locks/Lock" + std::to_string(k);
      const Rect l = RectOf(lock);
      EXPECT_EQ(Describe(l), Describe(r)) << lock << " is not over " << level;
      EXPECT_EQ(Obj(lock + "/Number").RequireComponent<Label>().text, std::to_string(k));
    }
    for (size_t j = 0; j < tiles.size(); ++j) EXPECT_FALSE(Overlap(r, tiles[j])) << "level " << j + 1;
    tiles.push_back(r);
  }
}

TEST_F(MenuLayout, BrowseArrowsAndShopControlsKeepOffTheSpecificationCard) {
  LoadMenu();
  Advance(1.5);
  Press("Canvas/MainPanel/MainMenu/PlayBtn");
  Advance(1.5);
  const Rect card = RectOf("Canvas/GunPanel/Specs/Spec1");
  for (const char* p : {"Canvas/GunPanel/PreviousBtn", "Canvas/GunPanel/NextBtn", "Canvas/GunPanel/PriceTag",
                        "Canvas/GunPanel/SelectBtn", "Canvas/GunPanel/BackBtn", "Canvas/CoinBar"})
    EXPECT_FALSE(Overlap(RectOf(p), card)) << p;
  // The model turns between the arrows, left of the card.
  EXPECT_LT(RectOf("Canvas/GunPanel/PreviousBtn").x + RectOf("Canvas/GunPanel/PreviousBtn").w,
            RectOf("Canvas/GunPanel/NextBtn").x);
  EXPECT_LT(RectOf("Canvas/GunPanel/NextBtn").x + RectOf("Canvas/GunPanel/NextBtn").w, card.x);
}

}  // namespace
}  // namespace bw::test
