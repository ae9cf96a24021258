// Analytics: the analytics SDK stand-in. Every logged event becomes one JSON line
// {"time":"<ISO-8601 UTC>","event":"<name>"} appended to the configured file (see
// AppendOnlyFile.h for why a crash cannot corrupt earlier lines), and is kept in memory so
// scripted runs can count what was logged. Safe to call from any thread.
//
// Timestamps come from the system clock unless the host sets another: headless runs set a
// virtual one so their files do not depend on when they ran.
// Depends on AppendOnlyFile.h, IsoTime.h, JsonString.h and AnalyticsError.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::analytics {

struct LoggedEvent {
  std::string time;   // as written to the file
  std::string name;
};

using AnalyticsClock = std::function<std::chrono::system_clock::time_point()>;

class Analytics {
 public:
  // Opens (creating folders and file as needed) the file every later event goes to, and
  // starts a fresh in-memory list. Throws AnalyticsError when the file cannot be opened; the
  // previous configuration is then kept.
  static void Configure(const std::filesystem::path& file);
  // Throws AnalyticsError when not configured or when the write fails; a failed event is not
  // added to the in-memory list.
  static void LogEvent(std::string_view name);

  // Events logged since the last Configure, oldest first.
  static std::vector<LoggedEvent> Events();
  // How many of them have exactly this name.
  static std::size_t CountOf(std::string_view name);

  // An empty clock means the system clock.
  static void SetClock(AnalyticsClock clock);
  // Closes the file, forgets the events and goes back to the system clock.
  static void ResetForTesting();
};

}  // namespace bw::analytics
