// Shared fixture of the services tests: a headless engine whose frame loop drives the ads SDK's
// clock (as the app does), a freshly reset ad network and analytics log per test, and helpers to
// put managers into the current scene.
// Depends on: the engine fixture, the ads and analytics stand-ins, the services types.
#pragma once

#include <filesystem>
#include <string>

#include "platform/ads/AdsStats.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/TypeRegistry.h"
#include "services/ANALYTICS.h"
#include "services/Ads_Manager.h"
#include "services/ServicesTypes.h"
#include "support/EngineFixture.h"

namespace bw::test {

class ServicesFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterServicesTypes(TypeRegistry::Global());
    ads::AdNetworkSettings net;
    net.loadLatencySeconds = 0.5;
    ads::MobileAds::ResetForTesting(net);
    engine_->AddSystem(SystemPhase::Input, [this] {
      if (driveAdsClock) ads::MobileAds::AdvanceClock(engine_->time().unscaledTime());
    });
    analyticsFile = std::filesystem::path(::testing::TempDir()) / "bw_services_analytics.jsonl";
    std::filesystem::remove(analyticsFile);
    analytics::Analytics::ResetForTesting();
    analytics::Analytics::Configure(analyticsFile);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    ads::MobileAds::ResetForTesting();
    analytics::Analytics::ResetForTesting();
    std::filesystem::remove(analyticsFile);
  }

  // A new object holding a manager in the current scene; its OnCreate has run on return.
  Ads_Manager& AddManager(const std::string& name = "AdsManager", bool testMode = false) {
    SceneObject& o = engine_->currentScene().CreateObject(name);
    auto& m = static_cast<Ads_Manager&>(o.AddComponent(*TypeRegistry::Global().Of<Ads_Manager>()));
    m.enableTestMode = testMode;
    return m;
  }
  ANALYTICS& AddReporter(const std::string& name = "Analytics") {
    SceneObject& o = engine_->currentScene().CreateObject(name);
    return static_cast<ANALYTICS&>(o.AddComponent(*TypeRegistry::Global().Of<ANALYTICS>()));
  }

  static ads::BannerDisplay StateOf(const Ads_Manager& m, const std::string& field) {
    ads::BannerView* v = m.ViewNamed(field);
    return v ? ads::AdsStats::StateOf(*v) : ads::BannerDisplay::None;
  }
  static size_t RequestCount() { return ads::MobileAds::Requests().size(); }

  bool driveAdsClock = true;
  std::filesystem::path analyticsFile;
};

}  // namespace bw::test
