// BannerView: a banner ad at a fixed size and screen position. The game owns each view (by
// unique_ptr or as a member); the SDK only keeps a weak link to it.
//
// A view is shown by default and appears once its ad arrives. After Hide it stays hidden until
// the next Show, also while an ad is still loading. After Destroy (or the destructor, or an SDK
// reset) every later call is ignored and no further event is raised.
//
// Events are raised on the SDK thread (see MobileAds.h): handlers must not touch game state
// directly. Depends on the ads value types and AdEvent.h.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"

namespace bw::ads {

namespace detail {
struct AdUnitState;
}

class BannerView {
  // First, so the event references below bind to a state that already exists.
  std::shared_ptr<detail::AdUnitState> state_;

 public:
  // Throws std::invalid_argument for an empty unit id.
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  // Handlers receive this view's address as the sender, so a view never moves.
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Throws std::logic_error when MobileAds::Initialize has not been called yet.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& AdUnitId() const;
  AdSize Size() const;
  AdPosition Position() const;

  AdEvent& OnAdLoaded;           // an ad has arrived for this view
  AdEvent& OnAdLeftApplication;  // the player clicked the banner and left for the browser

 private:
  friend class MobileAds;
  friend class AdsStats;
};

}  // namespace bw::ads
