// AnalyticsError: thrown when the analytics log cannot be opened or written. The caller decides
// whether a lost event matters; the SDK never swallows the failure. Depends on the standard
// library only.
#pragma once

#include <stdexcept>

namespace bw::analytics {

struct AnalyticsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace bw::analytics
