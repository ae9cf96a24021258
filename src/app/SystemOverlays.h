// SystemOverlays: binds the phone's system overlays to the SDK stand-ins. It reads what the ads
// SDK and the share chooser show into the overlays' plain state each frame, and turns clicks
// and keys the overlays take into SDK calls: pick or dismiss a share target, close or click the
// interstitial, click a banner (found through the ad manager's slots by position and size),
// answer the error panel (ui ErrorPanel).
// Depends on: render ScreenOverlays and ScreenOverlayRouting, ads MobileAds, android
// ShareChooser, services Ads_Manager, engine.
#pragma once

#include <functional>
#include <string>

#include "platform/render/ScreenOverlayRouting.h"
#include "platform/render/ScreenOverlays.h"

namespace bw {

class Engine;

class SystemOverlays {
 public:
  // `clickSound` plays when a control of the overlays is pressed. Installs the engine's hooks
  // as the share chooser's address opener.
  SystemOverlays(Engine& engine, std::function<void()> clickSound);

  // Reads what the SDKs show on a width x height screen now.
  const render::OverlayState& Update(int width, int height);
  const render::OverlayState& state() const { return state_; }
  // True while an interstitial, the chooser or the error panel covers the game.
  bool blocking() const { return render::OverlaysBlock(state_); }
  // A click or tap at drawable pixel (x, y); true when the game must not see it.
  bool Click(float x, float y);
  // What a click at (x, y) would reach, without acting on it.
  render::OverlayHit HitAt(float x, float y) const;
  // A key press; true when the game must not see it.
  bool Key(const std::string& key);

 private:
  void ClickBanner(int index);

  Engine& engine_;
  render::OverlayActions actions_;
  render::OverlayState state_;
  int width_ = 1280, height_ = 720;
};

}  // namespace bw
