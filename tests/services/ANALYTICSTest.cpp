// Tests of ANALYTICS: event names from the stored level number, the debug line, the guarded
// start report against the two unguarded ones, and which reporter is the live one.
#include "services/ANALYTICS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace bw::test {
namespace {

using analytics::Analytics;

class AnalyticsReporterTest : public ServicesFixture {};

std::vector<std::string> EventNames() {
  std::vector<std::string> names;
  for (const auto& e : Analytics::Events()) names.push_back(e.name);
  return names;
}

struct ReportCase {
  void (ANALYTICS::*report)();
  const char* prefix;
};
const ReportCase kReports[] = {
    {&ANALYTICS::levelStartAnalytics, "LevelStart"},
    {&ANALYTICS::levelFailAnalytics, "LevelFail"},
    {&ANALYTICS::levelCompleteAnalytics, "LevelComplete"},
};

TEST_F(AnalyticsReporterTest, EventNameIsThePrefixAndTheStoredLevelNumber) {
  ANALYTICS& a = AddReporter();
  // Absent reads 0; numbers are plain decimal without padding.
  const std::vector<std::pair<int, std::string>> levels = {{-1, "0"}, {7, "7"}, {20, "20"}};
  for (const auto& [level, digits] : levels) {
    if (level < 0) Settings().Clear();
    else Settings().SetInt("levelNumber", level);
    for (const ReportCase& r : kReports) {
      SCOPED_TRACE(std::string(r.prefix) + digits);
      Analytics::ResetForTesting();
      Analytics::Configure(analyticsFile);
      engine_->log().Clear();
      (a.*r.report)();
      EXPECT_EQ(EventNames(), std::vector<std::string>{r.prefix + digits});
      ASSERT_EQ(engine_->log().lines().size(), 1u);
      EXPECT_EQ(engine_->log().lines()[0], r.prefix + digits);
    }
  }
}

TEST_F(AnalyticsReporterTest, SameLevelReportedTwiceGivesTwoIdenticalEvents) {
  Settings().SetInt("levelNumber", 4);
  ANALYTICS& a = AddReporter();
  a.levelStartAnalytics();
  a.levelStartAnalytics();
  a.levelFailAnalytics();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"LevelStart4", "LevelStart4", "LevelFail4"}));
  EXPECT_EQ(Analytics::CountOf("LevelStart4"), 2u);
}

TEST_F(AnalyticsReporterTest, OnlyTheStartReportSwallowsAFailingSdk) {
  ANALYTICS& a = AddReporter();
  Analytics::ResetForTesting();  // not configured: every LogEvent throws
  EXPECT_NO_THROW(a.levelStartAnalytics());
  EXPECT_ANY_THROW(a.levelFailAnalytics());
  EXPECT_ANY_THROW(a.levelCompleteAnalytics());
  // The debug line comes before the event, so it is written even when the event fails.
  EXPECT_TRUE(engine_->log().Contains("LevelFail0"));
}

TEST_F(AnalyticsReporterTest, NewestReporterIsTheInstanceAndAllSurviveSceneLoads) {
  ANALYTICS& first = AddReporter("First");
  EXPECT_EQ(ANALYTICS::instance.get(), &first);
  engine_->NewScene("Again");
  ANALYTICS& second = AddReporter("Second");
  EXPECT_EQ(ANALYTICS::instance.get(), &second);
  engine_->NewScene("Third");
  Frames(1);
  EXPECT_NE(engine_->FindObject("First"), nullptr);
  EXPECT_NE(engine_->FindObject("Second"), nullptr);
  EXPECT_EQ(ANALYTICS::instance.get(), &second);
}

}  // namespace
}  // namespace bw::test
