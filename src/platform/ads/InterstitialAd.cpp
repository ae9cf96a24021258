// InterstitialAd: forwards to the SDK runtime. Depends on InterstitialAd.h and AdsRuntime.h.
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdsRuntime.h"

namespace bw::ads {

// Registers a full-screen unit with the runtime and passes the returned shared state along with
// each later request. Size and position are fixed here because callers choose neither. The event
// references bind into that state, so state_ is set first.
InterstitialAd::InterstitialAd(std::string adUnitId)
    : state_(detail::AdsRuntime::Instance().Register(AdKind::Interstitial, std::move(adUnitId),
                                                     AdSize::Banner, AdPosition::Top, this)),
      OnAdLoaded(state_->onLoaded),
      OnAdClosed(state_->onClosed),
      OnAdLeftApplication(state_->onLeftApplication) {}

InterstitialAd::~InterstitialAd() { detail::AdsRuntime::Instance().Destroy(state_); }

void InterstitialAd::LoadAd(const AdRequest& /*request*/) { detail::AdsRuntime::Instance().Load(state_); }
bool InterstitialAd::IsLoaded() const { return detail::AdsRuntime::Instance().InterstitialReady(state_); }
void InterstitialAd::Show() { detail::AdsRuntime::Instance().ShowInterstitial(state_); }
// Refers to the string inside the shared state; copy it if it must outlive this object.
const std::string& InterstitialAd::AdUnitId() const { return state_->unitId; }

}  // namespace bw::ads
