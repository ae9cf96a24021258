// ScreenOverlayRouting: clicks and keys to the system overlays. Depends on: ScreenOverlays.
#include "platform/render/ScreenOverlayRouting.h"

namespace bw::render {

namespace {
// Asks HitOverlays for the one thing under a click and calls the action bound to it; for keys,
// only Escape has an action. Both routers then report whether the game must be kept from the
// input, falling back on OverlaysBlock when no action applied. An action left unbound is skipped,
// but its click or key still counts as taken.
template <class F, class... A>
void Call(const F& f, A... args) {
  if (f) f(args...);
}
}  // namespace

bool OverlaysBlock(const OverlayState& state) { return state.interstitial || state.chooser.has_value(); }

bool RouteOverlayClick(const OverlayState& state, int width, int height, float x, float y, const OverlayActions& actions) {
  using K = OverlayHit::Kind;
  const OverlayHit hit = HitOverlays(state, width, height, x, y);
  switch (hit.kind) {
    case K::ChooserTarget:
      Call(actions.pickTarget, hit.index);
      Call(actions.clickSound);
      return true;
    case K::ChooserOutside:
      Call(actions.dismissChooser);
      return true;
    case K::InterstitialClose:
      Call(actions.closeInterstitial);
      Call(actions.clickSound);
      return true;
    case K::Interstitial:
      Call(actions.clickInterstitial);
      return true;
    case K::Banner:
      Call(actions.clickBanner, hit.index);
      return true;
    case K::None:
      break;
  }
  // The sheet itself (its title, the gaps between targets) takes the click too.
  return OverlaysBlock(state);
}

bool RouteOverlayKey(const OverlayState& state, const std::string& key, const OverlayActions& actions) {
  if (key == "Escape") {
    // Tested before the interstitial because the chooser lies over it: with both up, one press
    // calls only dismissChooser.
    if (state.chooser) {
      Call(actions.dismissChooser);
      return true;
    }
    if (state.interstitial) {
      Call(actions.closeInterstitial);
      return true;
    }
  }
  return OverlaysBlock(state);
}

}  // namespace bw::render
