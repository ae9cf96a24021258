// MobileAds: the static facade over the SDK runtime. Depends on MobileAds.h and AdsRuntime.h.
#include "platform/ads/MobileAds.h"

#include <string>

#include "platform/ads/AdsRuntime.h"

namespace bw::ads {

namespace {
// Turns each static call into one call on the single AdsRuntime, so the facade holds no state and
// callers share one clock, request log and set of ads.
detail::AdsRuntime& Runtime() { return detail::AdsRuntime::Instance(); }
}  // namespace

// Copies the id into an owned string, so the caller's buffer need not outlive the call.
void MobileAds::Initialize(std::string_view appId) { Runtime().Initialize(std::string(appId)); }
bool MobileAds::IsInitialized() { return Runtime().IsInitialized(); }
void MobileAds::AdvanceClock(double nowSeconds) { Runtime().AdvanceClock(nowSeconds); }
double MobileAds::Now() { return Runtime().Now(); }
AdsScreen MobileAds::Visible(int screenWidth, int screenHeight) {
  return Runtime().Visible(screenWidth, screenHeight);
}
// Reaches the private state_ as a friend of BannerView. The interstitial calls below take no
// object, since at most one interstitial is on screen.
bool MobileAds::Click(BannerView& banner) { return Runtime().ClickBanner(banner.state_); }
bool MobileAds::ClickInterstitial() { return Runtime().ClickInterstitial(); }
bool MobileAds::CloseInterstitial() { return Runtime().CloseInterstitial(); }
void MobileAds::SetNetworkSettings(const AdNetworkSettings& settings) { Runtime().SetSettings(settings); }
AdNetworkSettings MobileAds::NetworkSettings() { return Runtime().Settings(); }
std::vector<AdRequestRecord> MobileAds::Requests() { return Runtime().Requests(); }
void MobileAds::ResetForTesting(const AdNetworkSettings& settings) { Runtime().Reset(settings); }
void MobileAds::Shutdown() { Runtime().Shutdown(); }

}  // namespace bw::ads
