// Tests of FormatIsoUtc on dates where calendar arithmetic usually goes wrong.
#include "platform/analytics/IsoTime.h"

#include <gtest/gtest.h>

namespace bw::analytics {
namespace {

TEST(IsoTimeTest, FormatsUtcWithMilliseconds) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const struct {
    long long msSinceEpoch;
    const char* expected;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},                 // before the epoch rounds down, not up
      {951868800000, "2000-03-01T00:00:00.000Z"},       // the day after a leap day in a century year
      {1709251199999, "2024-02-29T23:59:59.999Z"},
      {1700000000123, "2023-11-14T22:13:20.123Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatIsoUtc(system_clock::time_point(milliseconds(c.msSinceEpoch))), c.expected);
  }
}

}  // namespace
}  // namespace bw::analytics
