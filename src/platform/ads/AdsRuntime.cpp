// AdsRuntime: the simulated ad network, the virtual clock and event delivery on the SDK thread.
// Depends on AdsRuntime.h and TestUnits.h.
#include "platform/ads/AdsRuntime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ads/TestUnits.h"

namespace bw::ads::detail {

AdsRuntime& AdsRuntime::Instance() {
  // A function-local static: made on first use, and its destructor joins the SDK thread at
  // exit even when a program never calls MobileAds::Shutdown.
  static AdsRuntime runtime;
  return runtime;
}

AdsRuntime::~AdsRuntime() = default;

void AdsRuntime::Initialize(std::string appId) {
  if (appId.empty()) throw std::invalid_argument("ads: MobileAds::Initialize needs an app id");
  {
    std::lock_guard lock(mutex_);
    // A second call keeps the first id, as initialising twice is harmless in the real SDKs.
    if (!initialized_) {
      initialized_ = true;
      appId_ = std::move(appId);
    }
  }
  Thread();
}

bool AdsRuntime::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

std::string AdsRuntime::AppId() const {
  std::lock_guard lock(mutex_);
  return appId_;
}

std::shared_ptr<AdUnitState> AdsRuntime::Register(AdKind kind, std::string unitId, AdSize size,
                                                  AdPosition position, const void* sender) {
  if (unitId.empty()) throw std::invalid_argument("ads: an ad view needs an ad unit id");
  auto unit = std::make_shared<AdUnitState>();
  unit->kind = kind;
  unit->unitId = std::move(unitId);
  unit->size = size;
  unit->position = position;
  unit->sender = sender;
  std::lock_guard lock(mutex_);
  unit->generation = generation_;
  if (kind == AdKind::Banner) banners_.push_back(unit);
  return unit;
}

bool AdsRuntime::LiveLocked(const AdUnitState& unit) const {
  return !unit.destroyed && unit.generation == generation_;
}

bool AdsRuntime::ShownLocked(const AdUnitState& unit) const {
  return LiveLocked(unit) && unit.hasAd && unit.wantVisible;
}

bool AdsRuntime::InterstitialReadyLocked(const AdUnitState& unit) const {
  return LiveLocked(unit) && unit.hasAd && !interstitialOnScreen_;
}

void AdsRuntime::Load(const std::shared_ptr<AdUnitState>& unit) {
  std::lock_guard lock(mutex_);
  if (!LiveLocked(*unit)) return;  // destroyed views ignore later calls
  if (!initialized_) throw std::logic_error("ads: MobileAds::Initialize must be called before LoadAd");
  std::string served = unit->unitId;
  if (settings_.useTestUnits) {
    served = unit->kind == AdKind::Banner ? TestUnits::kBanner : TestUnits::kInterstitial;
  }
  requests_.push_back(AdRequestRecord{served, unit->kind, clock_});
  // A newer request replaces one still in flight: only the latest request's ad arrives.
  const std::uint64_t token = nextToken_++;
  unit->pendingLoad = token;
  if (settings_.fill) {
    pending_.emplace(DueKey{clock_ + settings_.loadLatencySeconds, token},
                     PendingAd{unit, token, std::move(served)});
  }
}

void AdsRuntime::SetWantVisible(const std::shared_ptr<AdUnitState>& unit, bool visible) {
  std::lock_guard lock(mutex_);
  if (LiveLocked(*unit)) unit->wantVisible = visible;
}

void AdsRuntime::Destroy(const std::shared_ptr<AdUnitState>& unit) {
  std::lock_guard lock(mutex_);
  unit->destroyed = true;
  unit->hasAd = false;
  unit->pendingLoad = 0;
  if (interstitialOnScreen_ == unit) interstitialOnScreen_.reset();
  std::erase_if(banners_, [&](const std::weak_ptr<AdUnitState>& w) {
    const auto live = w.lock();
    return !live || live == unit;
  });
}

bool AdsRuntime::InterstitialReady(const std::shared_ptr<AdUnitState>& unit) const {
  std::lock_guard lock(mutex_);
  return InterstitialReadyLocked(*unit);
}

void AdsRuntime::ShowInterstitial(const std::shared_ptr<AdUnitState>& unit) {
  std::lock_guard lock(mutex_);
  if (!InterstitialReadyLocked(*unit)) return;
  interstitialOnScreen_ = unit;
  unit->hasAd = false;  // an interstitial ad is shown once; the game loads the next one
}

void AdsRuntime::ThrowIfOnSdkThread(const char* call) const {
  std::lock_guard lock(threadMutex_);
  if (thread_ && thread_->IsCurrentThread()) {
    throw std::logic_error(std::string("ads: ") + call + " cannot be called from an ad event handler");
  }
}

SdkThread& AdsRuntime::Thread() {
  std::lock_guard lock(threadMutex_);
  if (!thread_) thread_ = std::make_unique<SdkThread>();
  return *thread_;
}

void AdsRuntime::AdvanceClock(double nowSeconds) {
  ThrowIfOnSdkThread("MobileAds::AdvanceClock");
  {
    std::lock_guard lock(mutex_);
    if (!std::isfinite(nowSeconds)) throw std::invalid_argument("ads: AdvanceClock needs a finite time");
    if (nowSeconds < clock_) {
      throw std::invalid_argument("ads: AdvanceClock(" + std::to_string(nowSeconds) +
                                  ") is earlier than the SDK clock " + std::to_string(clock_));
    }
    // Most frames have nothing due: then moving the clock here, under the same lock DeliverDue
    // takes, does all it would do and saves a blocking round trip to the SDK thread.
    if (pending_.empty() || pending_.begin()->first.first > nowSeconds) {
      clock_ = nowSeconds;
      return;
    }
  }
  Thread().RunAndWait([this, nowSeconds] { DeliverDue(nowSeconds); });
}

void AdsRuntime::DeliverDue(double nowSeconds) {
  // Every due ad is delivered even when a handler throws; the first exception goes back to the
  // caller of AdvanceClock afterwards, so one faulty handler cannot stall the other views.
  std::exception_ptr firstFailure;
  for (;;) {
    std::shared_ptr<AdUnitState> unit;
    {
      std::lock_guard lock(mutex_);
      const auto due = pending_.begin();
      if (due == pending_.end() || due->first.first > nowSeconds) {
        clock_ = std::max(clock_, nowSeconds);
        break;
      }
      // Handlers see the clock at the arrival time, so a reload they make is stamped then.
      clock_ = std::max(clock_, due->first.first);
      PendingAd arrived = std::move(due->second);
      pending_.erase(due);
      unit = arrived.unit.lock();
      if (!unit || !LiveLocked(*unit) || unit->pendingLoad != arrived.token) continue;
      unit->pendingLoad = 0;
      unit->hasAd = true;
      unit->servedUnit = std::move(arrived.servedUnit);
    }
    try {
      unit->onLoaded.Raise(unit->sender, AdEventArgs{unit->unitId});
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

void AdsRuntime::RaiseOnSdkThread(const std::shared_ptr<AdUnitState>& unit, AdEvent AdUnitState::*event) {
  Thread().RunAndWait([&unit, event] { ((*unit).*event).Raise(unit->sender, AdEventArgs{unit->unitId}); });
}

double AdsRuntime::Now() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

bool AdsRuntime::ClickBanner(const std::shared_ptr<AdUnitState>& unit) {
  ThrowIfOnSdkThread("MobileAds::Click");
  {
    std::lock_guard lock(mutex_);
    if (!ShownLocked(*unit)) return false;  // a hidden banner cannot be clicked
  }
  RaiseOnSdkThread(unit, &AdUnitState::onLeftApplication);
  return true;
}

bool AdsRuntime::ClickInterstitial() {
  ThrowIfOnSdkThread("MobileAds::ClickInterstitial");
  std::shared_ptr<AdUnitState> unit;
  {
    std::lock_guard lock(mutex_);
    unit = interstitialOnScreen_;
  }
  if (!unit) return false;
  // The interstitial stays up behind the browser; the player closes it on coming back.
  RaiseOnSdkThread(unit, &AdUnitState::onLeftApplication);
  return true;
}

bool AdsRuntime::CloseInterstitial() {
  ThrowIfOnSdkThread("MobileAds::CloseInterstitial");
  std::shared_ptr<AdUnitState> unit;
  {
    std::lock_guard lock(mutex_);
    unit = std::move(interstitialOnScreen_);
    interstitialOnScreen_.reset();
  }
  if (!unit) return false;
  RaiseOnSdkThread(unit, &AdUnitState::onClosed);
  return true;
}

AdsScreen AdsRuntime::Visible(int screenWidth, int screenHeight) const {
  AdsScreen screen;
  std::lock_guard lock(mutex_);
  for (const auto& weak : banners_) {
    const auto unit = weak.lock();
    if (!unit || !ShownLocked(*unit)) continue;
    screen.banners.push_back(VisibleBanner{
        unit->servedUnit, unit->size, unit->position,
        PlaceAd(unit->size, unit->position, screenWidth, screenHeight),
        "Test Ad " + std::to_string(Width(unit->size)) + "x" + std::to_string(Height(unit->size))});
  }
  if (interstitialOnScreen_) {
    screen.interstitialShown = true;
    screen.interstitialUnit = interstitialOnScreen_->servedUnit;
    screen.interstitialLabel = "Test Ad Interstitial";
  }
  return screen;
}

BannerDisplay AdsRuntime::StateOf(const std::shared_ptr<AdUnitState>& unit) const {
  std::lock_guard lock(mutex_);
  if (!LiveLocked(*unit)) return BannerDisplay::None;
  return ShownLocked(*unit) ? BannerDisplay::Shown : BannerDisplay::Hidden;
}

bool AdsRuntime::InterstitialShown() const {
  std::lock_guard lock(mutex_);
  return interstitialOnScreen_ != nullptr;
}

std::vector<AdRequestRecord> AdsRuntime::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void AdsRuntime::SetSettings(const AdNetworkSettings& settings) {
  if (!std::isfinite(settings.loadLatencySeconds) || settings.loadLatencySeconds < 0.0) {
    throw std::invalid_argument("ads: load latency must be a finite number of seconds, zero or more");
  }
  std::lock_guard lock(mutex_);
  settings_ = settings;
}

AdNetworkSettings AdsRuntime::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdsRuntime::Reset(const AdNetworkSettings& settings) {
  ThrowIfOnSdkThread("MobileAds::ResetForTesting");
  SetSettings(settings);
  std::lock_guard lock(mutex_);
  // Views made before the reset stay valid objects but behave as destroyed from now on.
  ++generation_;
  initialized_ = false;
  appId_.clear();
  clock_ = 0.0;
  pending_.clear();
  requests_.clear();
  banners_.clear();
  interstitialOnScreen_.reset();
}

void AdsRuntime::Shutdown() {
  Reset(AdNetworkSettings{});
  std::unique_ptr<SdkThread> stopping;
  {
    std::lock_guard lock(threadMutex_);
    stopping = std::move(thread_);
  }
  stopping.reset();  // joins outside the lock
}

}  // namespace bw::ads::detail
