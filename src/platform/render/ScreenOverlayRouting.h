// ScreenOverlayRouting: what a click, a tap or a key does to the system overlays, before the
// game sees it. The chooser sheet is on top (a target picks, outside the sheet dismisses, the
// sheet itself swallows), then the interstitial (the close control closes, anywhere else is a
// click on the advert), then banners. While the chooser or the interstitial is up the game
// under them gets nothing; Escape closes whichever is up. The actions are callbacks, so this
// folder never knows the ads SDK or the share chooser that the app binds them to.
// Depends on: ScreenOverlays.
#pragma once

#include <functional>
#include <string>

#include "platform/render/ScreenOverlays.h"

namespace bw::render {

struct OverlayActions {
  std::function<void(int target)> pickTarget;  // a chooser target, by index
  std::function<void()> dismissChooser;
  std::function<void()> closeInterstitial;
  std::function<void()> clickInterstitial;
  std::function<void(int banner)> clickBanner;  // by index into OverlayState::banners
  std::function<void()> clickSound;             // a control of the overlays was pressed
};

// True while the overlays cover the game (an interstitial or the chooser is up).
bool OverlaysBlock(const OverlayState& state);
// Routes a click at window pixel (x, y), top-left origin, on a width x height screen. Returns
// true when the game must not see the click (the overlays took it or cover the game).
bool RouteOverlayClick(const OverlayState& state, int width, int height, float x, float y, const OverlayActions& actions);
// Routes a key press (SDL key names). Returns true when the game must not see the key.
bool RouteOverlayKey(const OverlayState& state, const std::string& key, const OverlayActions& actions);

}  // namespace bw::render
