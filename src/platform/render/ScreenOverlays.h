// ScreenOverlays: what the phone's system would draw over the game: the test adverts (banners
// at their real pixel rectangles, a full-screen interstitial with a close control) and the
// "Share Via" chooser sheet with its targets. Plain data in, draw list and click answers out,
// so the app can feed it from the ads SDK and the share chooser without this folder knowing them.
// Depends on: UiDrawList.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace bw::render {

struct OverlayBanner {
  UiRect rect;  // window pixels, top-left origin
  std::string label;
};

struct OverlayChooser {
  std::string title;
  std::vector<std::string> targets;
};

struct OverlayState {
  std::vector<OverlayBanner> banners;
  bool interstitial = false;
  std::string interstitialLabel;
  std::optional<OverlayChooser> chooser;
};

struct OverlayHit {
  enum class Kind { None, Banner, Interstitial, InterstitialClose, ChooserTarget, ChooserOutside };
  Kind kind = Kind::None;
  int index = -1;  // the banner or the chooser target
};

// Where the interactive parts sit on a screen of width x height pixels.
UiRect InterstitialCloseRect(int width, int height);
UiRect ChooserSheetRect(const OverlayChooser& chooser, int width, int height);
UiRect ChooserTargetRect(const OverlayChooser& chooser, int target, int width, int height);

// Draws above everything the game drew (layers from `baseLayer` up).
void DrawOverlays(const OverlayState& state, int width, int height, UiDrawList& list, int baseLayer = 1000000);
// What a click at (x, y) reaches, topmost first: the chooser, the interstitial, then banners.
OverlayHit HitOverlays(const OverlayState& state, int width, int height, float x, float y);

}  // namespace bw::render
