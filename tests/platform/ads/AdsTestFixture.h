// Shared fixture of the ads tests: a freshly reset, initialised SDK per test, and a recorder
// that notes every event a handler received and the thread it arrived on.
// Depends on the ads SDK and gtest.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/SdkThread.h"

namespace bw::ads::testing {

inline constexpr const char* kAppId = "ca-app-pub-0000000000000000~0000000000";
inline constexpr const char* kBannerUnit = "ca-app-pub-0000000000000000/0000000000";
inline constexpr const char* kInterstitialUnit = "ca-app-pub-0000000000000000/0000000001";

struct ReceivedEvent {
  std::string name;
  const void* sender = nullptr;
  std::string unitId;
  std::thread::id thread;
};

// Events are raised on the SDK's own thread; the browser build has no threads and raises them
// inside the SDK's job on the caller's thread, so there the thread tells nothing.
inline bool RaisedOffTheCallersThread(const ReceivedEvent& e) {
  if constexpr (!detail::kSdkOwnThread) return true;
  return e.thread != std::this_thread::get_id();
}

class EventRecorder {
 public:
  // Subscribes under the key {this, name}, as the game's manager would.
  void Listen(AdEvent& event, const std::string& name) {
    event.Add(HandlerKey{this, name}, [this, name](const void* sender, const AdEventArgs& args) {
      std::lock_guard lock(mutex_);
      events_.push_back({name, sender, args.adUnitId, std::this_thread::get_id()});
    });
  }
  std::vector<ReceivedEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.name);
    return names;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ReceivedEvent> events_;
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MobileAds::ResetForTesting(AdNetworkSettings{});
    MobileAds::Initialize(kAppId);
  }
  void TearDown() override { MobileAds::ResetForTesting(AdNetworkSettings{}); }

  static AdRequest Request() { return AdRequest::Builder().Build(); }
};

}  // namespace bw::ads::testing
