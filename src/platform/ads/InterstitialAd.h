// InterstitialAd: a full-screen ad shown between hunts. Load it ahead of time; IsLoaded is true
// exactly when Show would put it on screen (an ad has arrived, it has not been shown yet, and
// no interstitial is on screen). Each loaded ad is shown once; load again for the next one.
// Show when not loaded does nothing. Destroying the object takes its ad off the screen without
// raising OnAdClosed.
//
// Events are raised on the SDK thread (see MobileAds.h). Depends on AdEvent.h and AdRequest.h.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace bw::ads {

namespace detail {
struct AdUnitState;
}

class InterstitialAd {
  std::shared_ptr<detail::AdUnitState> state_;

 public:
  // Throws std::invalid_argument for an empty unit id.
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Throws std::logic_error when MobileAds::Initialize has not been called yet.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();

  const std::string& AdUnitId() const;

  AdEvent& OnAdLoaded;
  AdEvent& OnAdClosed;           // the player closed the ad; the game resumes
  AdEvent& OnAdLeftApplication;  // the player clicked the ad and left for the browser
};

}  // namespace bw::ads
