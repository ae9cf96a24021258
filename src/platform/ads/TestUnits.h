// TestUnits: the ad unit ids the ad network publishes for development. Requests for these never
// count as real impressions, so debug builds and tests use them. Depends on nothing.
#pragma once

namespace bw::ads {

struct TestUnits {
  static constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
};

}  // namespace bw::ads
