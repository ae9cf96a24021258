// MobileAds: the ads SDK's entry point, shaped like a vendor SDK's static facade.
//
// Threading and time: the SDK owns one thread and runs on a virtual clock. The host calls
// AdvanceClock(now) once per frame; that call hands the due work to the SDK thread and returns
// only after every event due at or before `now` has been raised there. Click, ClickInterstitial
// and CloseInterstitial likewise raise their event on the SDK thread and wait for it. So every
// handler runs on the SDK thread, never on the caller's thread, yet a run is deterministic.
// Handlers should copy the event into a queue the main thread drains; calling AdvanceClock,
// a click, CloseInterstitial, ResetForTesting or Shutdown from a handler throws
// std::logic_error (it would wait for itself), while LoadAd, Show and Hide are fine there.
//
// Depends on the ads value types, BannerView.h and AdsRuntime.h (in the .cpp).
#pragma once

#include <string_view>
#include <vector>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdRequestRecord.h"
#include "platform/ads/AdsScreen.h"
#include "platform/ads/BannerView.h"

namespace bw::ads {

class MobileAds {
 public:
  // Starts the SDK thread. Throws std::invalid_argument for an empty id; a second call keeps
  // the first id.
  static void Initialize(std::string_view appId);
  static bool IsInitialized();

  // Moves the virtual clock to nowSeconds and raises every event due by then. Throws
  // std::invalid_argument for a time earlier than the clock or not finite; rethrows the first
  // exception a handler threw, after every due event has been delivered.
  static void AdvanceClock(double nowSeconds);
  static double Now();

  // What the player sees, laid out for a screen of the given size in pixels.
  static AdsScreen Visible(int screenWidth, int screenHeight);

  // The player clicks a shown banner: raises its OnAdLeftApplication. Returns false (and
  // raises nothing) when the banner is not on screen.
  static bool Click(BannerView& banner);
  // The player clicks the interstitial on screen: raises its OnAdLeftApplication.
  static bool ClickInterstitial();
  // The player closes the interstitial on screen: raises its OnAdClosed.
  static bool CloseInterstitial();

  // The simulated network's behaviour; a change applies to requests made afterwards. Throws
  // std::invalid_argument for a negative or non-finite latency.
  static void SetNetworkSettings(const AdNetworkSettings& settings);
  static AdNetworkSettings NetworkSettings();
  // Every request since the last reset, oldest first.
  static std::vector<AdRequestRecord> Requests();

  // Forgets everything: views made before become inert, the clock goes back to zero, the
  // request log is cleared and the SDK is uninitialised. The thread keeps running.
  static void ResetForTesting(const AdNetworkSettings& settings = {});
  // Resets as above and joins the SDK thread; Initialize starts a new one.
  static void Shutdown();
};

}  // namespace bw::ads
