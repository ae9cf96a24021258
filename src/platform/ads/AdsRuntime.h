// AdsRuntime: the single state of the ads SDK stand-in: the virtual clock, the simulated ad
// network, the registry of views, what is on screen, and the SDK thread that raises events.
// The public classes (MobileAds, BannerView, InterstitialAd, AdsStats) are thin doors onto it.
// Depends on the ads value types, AdUnitState.h and SdkThread.h.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdRequestRecord.h"
#include "platform/ads/AdUnitState.h"
#include "platform/ads/AdsScreen.h"
#include "platform/ads/BannerDisplay.h"
#include "platform/ads/SdkThread.h"

namespace bw::ads::detail {

class AdsRuntime {
 public:
  static AdsRuntime& Instance();
  ~AdsRuntime();

  void Initialize(std::string appId);
  bool IsInitialized() const;
  std::string AppId() const;

  std::shared_ptr<AdUnitState> Register(AdKind kind, std::string unitId, AdSize size,
                                        AdPosition position, const void* sender);
  void Load(const std::shared_ptr<AdUnitState>& unit);
  void SetWantVisible(const std::shared_ptr<AdUnitState>& unit, bool visible);
  void Destroy(const std::shared_ptr<AdUnitState>& unit);
  bool InterstitialReady(const std::shared_ptr<AdUnitState>& unit) const;
  void ShowInterstitial(const std::shared_ptr<AdUnitState>& unit);

  void AdvanceClock(double nowSeconds);
  double Now() const;
  bool ClickBanner(const std::shared_ptr<AdUnitState>& unit);
  bool ClickInterstitial();
  bool CloseInterstitial();

  AdsScreen Visible(int screenWidth, int screenHeight) const;
  BannerDisplay StateOf(const std::shared_ptr<AdUnitState>& unit) const;
  bool InterstitialShown() const;
  std::vector<AdRequestRecord> Requests() const;
  void SetSettings(const AdNetworkSettings& settings);
  AdNetworkSettings Settings() const;

  void Reset(const AdNetworkSettings& settings);
  void Shutdown();

 private:
  AdsRuntime() = default;

  struct PendingAd {
    std::weak_ptr<AdUnitState> unit;
    std::uint64_t token = 0;
    std::string servedUnit;
  };
  using DueKey = std::pair<double, std::uint64_t>;  // due time, then request order

  bool LiveLocked(const AdUnitState& unit) const;
  bool ShownLocked(const AdUnitState& unit) const;
  bool InterstitialReadyLocked(const AdUnitState& unit) const;
  void DeliverDue(double nowSeconds);  // runs on the SDK thread
  void RaiseOnSdkThread(const std::shared_ptr<AdUnitState>& unit, AdEvent AdUnitState::*event);
  SdkThread& Thread();
  void ThrowIfOnSdkThread(const char* call) const;

  mutable std::mutex mutex_;
  bool initialized_ = false;
  std::string appId_;
  AdNetworkSettings settings_;
  double clock_ = 0.0;
  std::uint64_t generation_ = 1;
  std::uint64_t nextToken_ = 1;
  std::map<DueKey, PendingAd> pending_;
  std::vector<AdRequestRecord> requests_;
  std::vector<std::weak_ptr<AdUnitState>> banners_;  // creation order, for drawing
  std::shared_ptr<AdUnitState> interstitialOnScreen_;

  mutable std::mutex threadMutex_;
  std::unique_ptr<SdkThread> thread_;  // started by Initialize, joined by Shutdown or at exit
};

}  // namespace bw::ads::detail
