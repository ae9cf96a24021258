// Tests of the analytics log: every line is valid JSON with the right fields, a line cut off by
// a crash spoils nothing before it and nothing after it, counts start again at Configure, and
// the strict Configure throws, and a damaged log never stops the game: it is reported once and
// events go on in memory.
#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsError.h"
#include "support/ScratchTag.h"

namespace bw::analytics {
namespace {

namespace fs = std::filesystem;

// Analytics is static state shared by the whole process, so the fixture resets it before and after
// each test and gives each test its own scratch folder. Tests point the log at a file, raise
// events and read the lines back from disk, while CountOf and Events show what is held in memory;
// the two can differ, as counts restart and files may fail. Each test starts with no file
// configured, and a virtual clock supplies the timestamps.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::ResetForTesting();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("bw_analytics_" + bw::test::ScratchTag() + "_" + info->name());
    // Clears what an interrupted earlier run may have left, since logs are appended to and old
    // lines would upset the counts.
    fs::remove_all(root_);
    // A virtual clock one millisecond per event, so timestamps are known in advance.
    Analytics::SetClock([this] {
      // The first reading gives exactly the base time, the next one a millisecond more.
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000000LL + ticks_++));
    });
  }
  void TearDown() override {
    Analytics::ResetForTesting();
    fs::remove_all(root_);
  }

  // Binary mode keeps the bytes unchanged. An unfinished last line is returned too, so a torn tail
  // counts as a line.
  static std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Adds no newline, just as a cut-off write would leave none. The temporary stream closes at the
  // end of the statement, so the bytes are in the file before the next event.
  static void AppendRaw(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
  }

  fs::path root_;
  long long ticks_ = 0;
};

TEST_F(AnalyticsTest, EveryEventIsOneValidJsonLineInNewFolders) {
  const fs::path file = root_ / "nested" / "deeper" / "events.jsonl";
  Analytics::Configure(file);
  // The names hold characters that JSON must escape, and a two-byte UTF-8 letter that has to
  // survive the round trip.
  const std::vector<std::string> names = {"hunt_started", "say \"hi\"", "back\\slash", "two\nlines",
                                          "tab\there", "r\xc3\xa9sum\xc3\xa9", ""};
  const int rounds = 30;
  for (int i = 0; i < rounds; ++i) {
    for (const auto& n : names) Analytics::LogEvent(n);
  }

  const auto lines = Lines(file);
  // Seven names over 30 rounds make 210 lines; a newline written unescaped would add more.
  ASSERT_EQ(lines.size(), names.size() * rounds);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto json = nlohmann::json::parse(lines[i]);  // throws on any broken line
    ASSERT_EQ(json.size(), 2u) << lines[i];
    EXPECT_EQ(json.at("event").get<std::string>(), names[i % names.size()]);
    EXPECT_EQ(json.at("time").get<std::string>(), Analytics::Events().at(i).time);
  }
  // Pins the exact form: time before event, UTC, three digits of milliseconds and no spaces.
  EXPECT_EQ(lines[0], "{\"time\":\"2023-11-14T22:13:20.000Z\",\"event\":\"hunt_started\"}");
  EXPECT_EQ(Analytics::CountOf("two\nlines"), static_cast<std::size_t>(rounds));
}

TEST_F(AnalyticsTest, LineCutByACrashLeavesEarlierLinesAndNextEventsIntact) {
  const fs::path file = root_ / "events.jsonl";
  Analytics::Configure(file);
  Analytics::LogEvent("one");
  Analytics::LogEvent("two");
  const auto before = Lines(file);
  const std::string torn = "{\"time\":\"2023-11-14T22:1";
  AppendRaw(file, torn);

  // No Configure comes between the cut and this event, so the logger has to notice the missing
  // newline while its file is already in use and start a fresh line.
  Analytics::LogEvent("after_cut");
  // The same after a restart: a new process configures the file it finds torn.
  AppendRaw(file, torn);
  Analytics::Configure(file);
  Analytics::LogEvent("after_restart");

  const auto lines = Lines(file);
  // Two whole lines, the torn piece, after_cut, the second torn piece and after_restart make six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], before[0]);
  EXPECT_EQ(lines[1], before[1]);
  EXPECT_EQ(lines[2], torn);
  EXPECT_EQ(nlohmann::json::parse(lines[3]).at("event"), "after_cut");
  EXPECT_EQ(lines[4], torn);
  EXPECT_EQ(nlohmann::json::parse(lines[5]).at("event"), "after_restart");
}

TEST_F(AnalyticsTest, CountsStartAgainAtConfigureWhileTheFileKeepsGrowing) {
  const fs::path file = root_ / "events.jsonl";
  Analytics::Configure(file);
  Analytics::LogEvent("shot");
  Analytics::LogEvent("miss");
  Analytics::LogEvent("shot");
  EXPECT_EQ(Analytics::CountOf("shot"), 2u);
  EXPECT_EQ(Analytics::CountOf("sho"), 0u);  // exact names only

  Analytics::Configure(file);
  EXPECT_EQ(Analytics::CountOf("shot"), 0u);
  Analytics::LogEvent("shot");
  EXPECT_EQ(Analytics::CountOf("shot"), 1u);
  // Three events before the second Configure and one after it: the file is appended to, never
  // emptied.
  EXPECT_EQ(Lines(file).size(), 4u);
}

TEST_F(AnalyticsTest, FailuresThrowAndKeepThePreviousFile) {
  EXPECT_THROW(Analytics::LogEvent("too_early"), AnalyticsError);

  const fs::path good = root_ / "events.jsonl";
  Analytics::Configure(good);
  fs::create_directories(root_ / "a_folder");
  EXPECT_THROW(Analytics::Configure(root_ / "a_folder"), AnalyticsError);
  EXPECT_THROW(Analytics::Configure(good / "under_a_file.jsonl"), AnalyticsError);
  EXPECT_THROW(Analytics::Configure(""), AnalyticsError);

  // The event lands in the first file, so the failed attempts neither closed nor replaced it.
  Analytics::LogEvent("still_here");
  EXPECT_EQ(Lines(good).size(), 1u);
  EXPECT_EQ(Analytics::CountOf("still_here"), 1u);
}

TEST_F(AnalyticsTest, ADamagedLogIsReportedOnceAndTheGameGoesOnWithoutIt) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build's file system has no FIFOs or devices";
#endif
  fs::create_directories(root_);
  // Opening a FIFO for writing normally blocks until a reader appears, so a logger that simply
  // opened it would hang here.
  ASSERT_EQ(::mkfifo((root_ / "fifo.jsonl").c_str(), 0600), 0);
  // This device can be opened but fails every write as if the disk were full, so a successful open
  // proves nothing.
  fs::create_symlink("/dev/full", root_ / "full.jsonl");
  fs::create_directories(root_ / "folder.jsonl");
  // A regular file used as a parent folder makes the path below it impossible; its single byte is
  // checked again at the end.
  std::ofstream(root_ / "file") << "x";
  std::vector<fs::path> damaged = {root_ / "fifo.jsonl", root_ / "full.jsonl", root_ / "folder.jsonl", root_ / "file" / "below.jsonl"};
  if (::geteuid() != 0) {  // root may write to a read-only file
    std::ofstream(root_ / "readonly.jsonl") << "";
    fs::permissions(root_ / "readonly.jsonl", fs::perms::owner_read);
    damaged.push_back(root_ / "readonly.jsonl");
  }
  for (const fs::path& p : damaged) {
    SCOPED_TRACE(p.string());
    std::vector<std::string> warnings;
    Analytics::SetWarningSink([&](std::string_view m) { warnings.emplace_back(m); });
    EXPECT_FALSE(Analytics::ConfigureOrGoWithout(p));
    EXPECT_FALSE(Analytics::Writing());
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(Analytics::LogEvent("LevelStart1"));
    // The count is three for every path, not 3, 6, 9, so counts restart even when the file is
    // refused.
    EXPECT_EQ(Analytics::CountOf("LevelStart1"), 3u) << "events still count in memory";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(p.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("going on without the analytics log"), std::string::npos) << warnings[0];
  }
  EXPECT_EQ(fs::file_size(root_ / "file"), 1u);
}

TEST_F(AnalyticsTest, ALogThatStopsTakingWritesIsLetGoOnce) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no file size limits";
#endif
  const fs::path file = root_ / "events.jsonl";
  std::vector<std::string> warnings;
  Analytics::SetWarningSink([&](std::string_view m) { warnings.emplace_back(m); });
  ASSERT_TRUE(Analytics::ConfigureOrGoWithout(file));
  Analytics::LogEvent("LevelStart1");
  // A full disk, as the file size limit makes one: writes past the current size fail.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error the logger can handle.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit full = old;
  // Only the soft limit is lowered, because a process without privileges may raise it again up to
  // the unchanged hard limit.
  full.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(Analytics::LogEvent("LevelFail1"));
  // The limit covers every file this process writes, so it is lifted before the results are
  // checked.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(Analytics::Writing());
  ASSERT_EQ(warnings.size(), 1u) << "once, not once per event";
  EXPECT_NE(warnings[0].find("going on without the analytics log"), std::string::npos) << warnings[0];
  // The event whose write failed is counted as well as the four after it.
  EXPECT_EQ(Analytics::CountOf("LevelFail1"), 5u);
  EXPECT_EQ(Lines(file).size(), 1u) << "what was written stays";
}

}  // namespace
}  // namespace bw::analytics
