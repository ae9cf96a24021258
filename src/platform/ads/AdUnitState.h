// AdUnitState: the SDK's side of one BannerView or InterstitialAd. The view owns it through a
// shared pointer and the SDK keeps weak ones, so an event raised on the SDK thread never
// touches a view that is already gone. Depends on the ads value types and AdEvent.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequestRecord.h"
#include "platform/ads/AdSize.h"

namespace bw::ads::detail {

struct AdUnitState {
  // Fixed at creation.
  AdKind kind = AdKind::Banner;
  std::string unitId;      // as the game named it
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Top;
  const void* sender = nullptr;  // the view, passed to handlers as the event's sender

  AdEvent onLoaded;
  AdEvent onLeftApplication;
  AdEvent onClosed;        // interstitials only

  // Everything below is guarded by the runtime's mutex.
  std::uint64_t generation = 0;  // the SDK reset this view belongs to
  bool destroyed = false;
  bool hasAd = false;            // banner: an ad arrived; interstitial: loaded and not yet shown
  bool wantVisible = true;       // banners show by default once their ad arrives
  std::uint64_t pendingLoad = 0; // the request whose ad is awaited; 0 when none
  std::string servedUnit;        // the unit that served the current ad
};

}  // namespace bw::ads::detail
