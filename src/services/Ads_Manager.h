// Ads_Manager: the game's only user of the mobile ads SDK. It owns six banner slots and one
// interstitial, shows and hides them when the menus and the hunt ask, and keeps the screen
// awake for the whole run. One manager lives on a scene object that survives scene loads and is
// reached through Ads_Manager::Instance; a later copy destroys itself while being created.
//
// The field and operation names do not describe where each slot sits; the placement is fixed
// in RequestBanner and its five siblings (for example largebannerViewTL is a standard banner at
// the bottom-left, shown by ShowSmallAdmobBannerBL).
//
// Threading: the SDK raises its events on its own thread. The callbacks subscribed to it only
// post the named handler to the engine's main thread, holding a Ref so that a manager destroyed
// in the meantime is never touched. The Handle* operations below are that main-thread work.
//
// Depends on: platform/engine (Component, Ref, TypeRegistry), platform/ads, BuildSettings.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class Ads_Manager : public bw::Component {
 public:
  static void Register(TypeRegistry& r);

  // The live manager; empty until the first one is created.
  static bw::Ref<Ads_Manager> Instance;

  // Names of the show, hide, interstitial and destroy operations called so far, oldest first,
  // so scripted runs can check which adverts the screens asked for. Calls made by the manager
  // on itself are not recorded. ClearCallLog empties it.
  static const std::vector<std::string>& CallLog();
  static void ClearCallLog();

  // ---- Fields, in declaration order ----
  std::string appID;
  std::string bannerSmallTL;
  std::string bannerSmallTC;
  std::string bannerSmallTR;
  std::string bannerLargeBL;
  std::string bannerSmallBL;
  std::string bannerLargeBRight;
  ads::AdPosition bannerSmallPositionTL = ads::AdPosition::TopLeft;
  ads::AdPosition bannerSmallPositionTR = ads::AdPosition::TopRight;
  ads::AdPosition bannerLargePositionBL = ads::AdPosition::BottomLeft;
  ads::AdPosition bannerLargePositionBRight = ads::AdPosition::BottomRight;
  ads::AdPosition bannerLargePositionTL = ads::AdPosition::BottomLeft;  // bottom-left, despite the name
  ads::AdPosition bannerSmallPositionTC = ads::AdPosition::Top;
  std::string interstitialID;
  bool enableTestMode = false;

  std::unique_ptr<ads::BannerView> smallbannerView;
  std::unique_ptr<ads::BannerView> smallbannerViewTC;
  std::unique_ptr<ads::BannerView> largebannerView;
  std::unique_ptr<ads::BannerView> levelBannerView;
  std::unique_ptr<ads::BannerView> largebannerViewBottomRight;
  std::unique_ptr<ads::BannerView> largebannerViewTL;
  std::unique_ptr<ads::InterstitialAd> interstitial;

  bool SmallBannerOnceLoaded = false;
  bool SmallBannerTCOnceLoaded = false;
  bool levelBannerOnceLaded = false;
  bool LargeBannerOnceLoaded = false;
  bool LargeBannerOnceLoadedBottomRight = false;
  bool LargeTLOnceLoaded = false;
  bool isAdInitialized = false;

  Ads_Manager();
  ~Ads_Manager() override;

  // ---- Engine callbacks ----
  void OnCreate() override;
  void OnStart() override;

  // ---- Operations for the menus and the hunt ----
  void ShowSmallAdmobBannerTL();
  void HideSmallAdmobBannerTL();
  void ShowSmallAdmobBannerTC();
  void HideSmallAdmobBannerTC();
  void ShowSmallAdmobBannerTR();
  void HideSmallAdmobBannerTR();
  void ShowLargeAdmobBannerBL();
  void HideLargeAdmobBannerBL();
  void ShowLargeAdmobBannerBottomRight();
  void HideLargeAdmobBannerBottomRight();
  void ShowSmallAdmobBannerBL();
  void HideSmallAdmobBannerBL();
  void ShowInterstitial();
  void DestroySmallBanner();
  void DestroyLargeBanner();

  // True when the device is online; also true when the question itself fails.
  bool IsInternetConnection();

  // ---- Internal operations ----
  void InitializeAds();
  bool CheckInitialization();
  // Unguarded: a failure here ends the request that called it.
  ads::AdRequest CreateAdRequest();
  void RequestBanner();
  void RequestBannerTC();
  void RequestLevelBanner();
  void RequestLargeBanner();
  void RequestLargeBannerBottomRight();
  void RequestLargeBannerTL();
  void RequestInterstitial();

  // ---- Event handlers (main thread; sender and args are ignored) ----
  void HandleAdLoaded(const void* sender, const ads::AdEventArgs& args);
  void HandleAdLeftApplication(const void* sender, const ads::AdEventArgs& args);
  void HandleAdLoadedTC(const void* sender, const ads::AdEventArgs& args);
  void HandleAdLeftApplicationTC(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLoadedLevel(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLeftApplicationLevel(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLoaded(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLeftApplication(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLoadedBottomRight(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLeftApplicationBottomRight(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLoadedTL(const void* sender, const ads::AdEventArgs& args);
  void HandleLargeBannerAdLeftApplicationTL(const void* sender, const ads::AdEventArgs& args);
  void HandleInterstitialLoaded(const void* sender, const ads::AdEventArgs& args);
  void HandleInterstitialClosed(const void* sender, const ads::AdEventArgs& args);
  void HandleInterstitialLeftApplication(const void* sender, const ads::AdEventArgs& args);

  // ---- For scripted runs and tests ----
  // The banner view held in the slot field named `field` ("smallbannerView", ...); nullptr
  // when the slot holds no view. Throws MissingError for a name that is not a slot field.
  ads::BannerView* ViewNamed(std::string_view field) const;
};

}  // namespace bw
