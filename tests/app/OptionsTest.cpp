// Command-line options: every option read into its field, and every bad command line refused
// with a message that names the option and the reason.
// Depends on: app Options.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw {
namespace {

// Each value on the line differs from the others, so one landing in the wrong field would fail its
// check.
TEST(Options, ReadsEveryOption) {
  const Options o = ParseOptions({"--headless", "--scenario", "a.scn", "--data-dir", "d", "--assets", "as", "--screenshot",
                                  "shots", "--scene", "GamePlay", "--level", "7", "--rifle", "3", "--timedemo", "120",
                                  "--quit-after", "2.5", "--ads-fill", "off", "--ads-latency", "0"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scenario, "a.scn");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.assetsDir, "as");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.scene, "GamePlay");
  EXPECT_EQ(o.level, 7);
  EXPECT_EQ(o.rifle, 3);
  EXPECT_EQ(o.timedemoFrames, 120);
  EXPECT_EQ(o.quitAfter, 2.5);
  // Compared with false rather than tested as a condition: adsFill is an optional, and an empty
  // one does not equal false, so an option that was never read fails here too.
  EXPECT_EQ(o.adsFill, false);
  EXPECT_EQ(o.adsLatency, 0.0);
  EXPECT_TRUE(ParseOptions({"-h"}).help);
  const Options none = ParseOptions({});
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.level.has_value()) << "unset options stay unset, so the saved choice holds";
  EXPECT_FALSE(none.adsFill.has_value());
}

// Only std::invalid_argument is caught below, so a refusal by another exception type fails the
// test as well. The message is matched by substring, which leaves the rest of the wording free.
TEST(Options, RefusesBadCommandLinesNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a part of the message
  } cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--level"}, "--level: missing value"},
      {{"--level", "seven"}, "--level: 'seven' is not an integer"},
      {{"--level", "7x"}, "not an integer"},
      {{"--level", "99999999999"}, "not an integer"},
      {{"--quit-after", "-1"}, "--quit-after: '-1' is not a number of seconds"},
      {{"--quit-after", "nan"}, "not a number of seconds"},
      {{"--ads-latency", "1s"}, "not a number of seconds"},
      {{"--ads-fill", "yes"}, "--ads-fill: expected on or off, got 'yes'"},
      {{"--scenario", "a.scn", "--timedemo", "0"}, "--timedemo: needs a positive number of frames"},
      {{"--timedemo", "10"}, "--timedemo: needs --scene GamePlay"},
      {{"--screenshot", "dir"}, "--screenshot: needs --scenario"},
  };
  for (const Case& c : cases) {
    try {
      ParseOptions(c.args);
      // ADD_FAILURE does not stop the test, so one wrongly accepted row still lets the later rows
      // run. args.front() needs at least one argument in each row.
      ADD_FAILURE() << "accepted " << c.args.front();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A new option belongs in this list as well as in Usage(), since nothing here derives the names
// from the parser.
TEST(Options, UsageListsEveryOption) {
  const std::string usage = Usage();
  for (const char* opt : {"--headless", "--scenario", "--data-dir", "--assets", "--screenshot", "--scene", "--level", "--rifle",
                          "--timedemo", "--quit-after", "--ads-fill", "--ads-latency", "--window", "--render-scale", "--help"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

TEST(Options, WindowSizeAndWorldScale) {
  const Options o = ParseOptions({"--window", "2400x1080", "--render-scale", "0.5"});
  EXPECT_EQ(o.windowWidth, 2400);
  EXPECT_EQ(o.windowHeight, 1080);
  EXPECT_TRUE(o.renderScaleGiven);
  // Exact comparison is fine because 0.5 has an exact binary form.
  EXPECT_EQ(o.renderScale, 0.5f);
  const Options automatic = ParseOptions({"--render-scale", "auto"});
  EXPECT_TRUE(automatic.renderScaleGiven);
  // "auto" counts as given yet carries no number: renderScaleGiven is true while renderScale is
  // empty. The flag is what tells an explicit auto from an option left out, checked on the next
  // line.
  EXPECT_FALSE(automatic.renderScale.has_value());
  EXPECT_FALSE(ParseOptions({}).renderScaleGiven);
  // Besides malformed text, two well-formed sizes pin the limits: a width of 63 is too small and a
  // height of 16385 too large.
  for (const char* bad : {"2400", "2400x", "x1080", "2400x1080x3", "0x0", "63x100", "100x16385", "-5x10", "axb"}) {
    try {
      ParseOptions({"--window", bad});
      ADD_FAILURE() << "accepted --window " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("--window"), std::string::npos) << e.what();
    }
  }
  // 0 and 2 parse as numbers and are refused for their range, while "half" is refused as text.
  for (const char* bad : {"0", "2", "half", ""}) EXPECT_THROW(ParseOptions({"--render-scale", bad}), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace bw
