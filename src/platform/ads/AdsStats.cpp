// AdsStats: read-only queries over the SDK runtime. Depends on AdsStats.h and AdsRuntime.h.
#include "platform/ads/AdsStats.h"

#include <algorithm>

#include "platform/ads/AdsRuntime.h"

namespace bw::ads {

bool AdsStats::InterstitialShown() { return detail::AdsRuntime::Instance().InterstitialShown(); }

BannerDisplay AdsStats::StateOf(const BannerView& banner) {
  return detail::AdsRuntime::Instance().StateOf(banner.state_);
}

std::size_t AdsStats::RequestCount(std::string_view unitId) {
  const auto requests = detail::AdsRuntime::Instance().Requests();
  return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                [&](const AdRequestRecord& r) { return r.unitId == unitId; }));
}

}  // namespace bw::ads
