// AdsStats: the questions scripted runs ask about ads: is an interstitial up, what a banner
// view shows, and how often a unit was requested. Depends on BannerView.h and BannerDisplay.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/ads/BannerDisplay.h"
#include "platform/ads/BannerView.h"

namespace bw::ads {

class AdsStats {
 public:
  static bool InterstitialShown();
  static BannerDisplay StateOf(const BannerView& banner);
  // Requests for exactly this unit id since the last reset.
  static std::size_t RequestCount(std::string_view unitId);
};

}  // namespace bw::ads
