// AdsScreen: what the player sees of the ads in one frame, for the renderer to draw and for
// scripted runs to check. Depends on the ads value types.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"

namespace bw::ads {

struct VisibleBanner {
  std::string unitId;   // the unit that served the ad
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Top;
  PixelRect rect;
  std::string label;    // e.g. "Test Ad 320x50": the stand-in only ever serves test creatives
};

struct AdsScreen {
  std::vector<VisibleBanner> banners;  // in the order the views were created
  bool interstitialShown = false;
  std::string interstitialUnit;        // empty when none is shown
  std::string interstitialLabel;       // "Test Ad Interstitial" while one is shown
};

}  // namespace bw::ads
