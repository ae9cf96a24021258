// What clicks and keys do to the system overlays: the chooser above the interstitial above
// banners, the chooser's own sheet swallowing clicks, Escape closing whichever is up, and the
// game getting nothing while either covers it.
// Depends on: ScreenOverlayRouting.
#include "platform/render/ScreenOverlayRouting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw::render {
namespace {

constexpr int kW = 1280, kH = 720;

// The callbacks capture this, so a Recorder has to stay where it was built: a copy's actions would
// still write to the first object's calls. The loops below build a new one per case, so the list
// starts empty and holds the calls in the order they were made.
struct Recorder {
  std::vector<std::string> calls;
  OverlayActions actions;
  Recorder() {
    actions.pickTarget = [this](int i) { calls.push_back("pick " + std::to_string(i)); };
    actions.dismissChooser = [this] { calls.push_back("dismiss"); };
    actions.closeInterstitial = [this] { calls.push_back("close"); };
    actions.clickInterstitial = [this] { calls.push_back("advert"); };
    actions.clickBanner = [this](int i) { calls.push_back("banner " + std::to_string(i)); };
    actions.clickSound = [this] { calls.push_back("click"); };
  }
};

// A spans x 0 to 320 and B x 100 to 420, both y 650 to 700, so x 200 hits both and x 50 only A.
OverlayState WithBanners() {
  OverlayState s;
  s.banners.push_back({{0, 650, 320, 50}, "A"});
  s.banners.push_back({{100, 650, 320, 50}, "B"});  // overlaps A, drawn later: on top
  return s;
}

// A point held in a rectangle of no size; callers read only x and y. Banner A gives 160, 675.
UiRect Centre(const UiRect& r) { return {r.x + r.w / 2, r.y + r.h / 2, 0, 0}; }

TEST(ScreenOverlayRouting, ClicksReachTheTopmostOverlay) {
  // All three kinds of overlay are up at once here, so these cases also show that the chooser wins
  // over the two below it.
  OverlayState chooser = WithBanners();
  chooser.interstitial = true;
  chooser.chooser = OverlayChooser{"Share Via", {"Mail", "Messages"}};
  // Index 1 is the second target, Messages, since indices count from 0. Asking the layout for the
  // place keeps the case valid if the sheet moves.
  const UiRect target1 = Centre(ChooserTargetRect(*chooser.chooser, 1, kW, kH));
  const UiRect sheet = ChooserSheetRect(*chooser.chooser, kW, kH);
  OverlayState interstitial = WithBanners();
  interstitial.interstitial = true;
  const UiRect close = Centre(InterstitialCloseRect(kW, kH));
  const OverlayState banners = WithBanners();
  struct Case {
    const char* what;
    // Only a reference, so each state must be a named local that outlives the table.
    const OverlayState& state;
    float x, y;
    bool taken;
    // The exact calls in order: the chosen target or the close button acts first and then sounds,
    // while adverts, banners and a dismissal make no sound call. An empty list with taken true
    // means the click was swallowed.
    std::vector<std::string> calls;
  } cases[] = {
      {"chooser target", chooser, target1.x, target1.y, true, {"pick 1", "click"}},
      {"chooser sheet title", chooser, sheet.x + 10, sheet.y + 10, true, {}},
      {"outside the sheet", chooser, 5, 5, true, {"dismiss"}},
      {"interstitial close", interstitial, close.x, close.y, true, {"close", "click"}},
      {"interstitial body", interstitial, 640, 360, true, {"advert"}},
      {"overlapping banners", banners, 200, 670, true, {"banner 1"}},
      {"banner alone", banners, 50, 670, true, {"banner 0"}},
      {"open game", banners, 640, 300, false, {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(RouteOverlayClick(c.state, kW, kH, c.x, c.y, r.actions), c.taken) << c.what;
    EXPECT_EQ(r.calls, c.calls) << c.what;
  }
}

TEST(ScreenOverlayRouting, EscapeClosesWhatIsUpAndOtherKeysStayOffTheGameUnderIt) {
  OverlayState both;
  both.interstitial = true;
  both.chooser = OverlayChooser{"Share Via", {"Mail"}};
  OverlayState interstitial;
  interstitial.interstitial = true;
  // Banners are showing here, yet both keys go to the game: banners alone hold back no keys.
  const OverlayState none = WithBanners();
  struct Case {
    const char* what;
    const OverlayState& state;
    std::string key;
    bool taken;
    std::vector<std::string> calls;
  } cases[] = {
      {"chooser first", both, "Escape", true, {"dismiss"}},
      {"then the interstitial", interstitial, "Escape", true, {"close"}},
      {"a hotkey under the interstitial", interstitial, "Return", true, {}},
      {"nothing up: Escape is the game's", none, "Escape", false, {}},
      {"nothing up: a hotkey", none, "Return", false, {}},
  };
  // One Escape closes one layer: with both up, only the dismissal is recorded.
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(RouteOverlayKey(c.state, c.key, r.actions), c.taken) << c.what;
    EXPECT_EQ(r.calls, c.calls) << c.what;
  }
}

// With no callback set, the event must still count as taken, or it would fall through to the game
// under the interstitial.
TEST(ScreenOverlayRouting, MissingActionsAreSkipped) {
  OverlayState s;
  s.interstitial = true;
  EXPECT_TRUE(RouteOverlayClick(s, kW, kH, 640, 360, OverlayActions{}));
  EXPECT_TRUE(RouteOverlayKey(s, "Escape", OverlayActions{}));
}

}  // namespace
}  // namespace bw::render
