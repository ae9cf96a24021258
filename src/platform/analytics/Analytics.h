// Analytics: the analytics SDK stand-in. Every logged event becomes one JSON line
// {"time":"<ISO-8601 UTC>","event":"<name>"} appended to the configured file (see
// AppendOnlyFile.h for why a crash cannot corrupt earlier lines), and is kept in memory so
// scripted runs can count what was logged. Safe to call from any thread.
//
// Timestamps come from the system clock unless the host sets another: headless runs set a
// virtual one so their files do not depend on when they ran.
//
// Like the vendor SDK it stands in for, it never stops the game: a log file that cannot be
// opened (ConfigureOrGoWithout) or stops taking writes (a full disk) is reported once to the
// warning sink, and events are then kept in memory only.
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
  // Configure for the game: when the file cannot be used (read-only, a FIFO, a folder, a link
  // to a device), the warning sink hears why once and events are kept in memory only. Returns
  // whether the file is in use.
  static bool ConfigureOrGoWithout(const std::filesystem::path& file);
  // Throws AnalyticsError only when not configured. When the file stops taking writes, the
  // warning sink hears why once, the file is let go, and this and later events are kept in
  // memory only.
  static void LogEvent(std::string_view name);
  // Whether events still reach a file.
  static bool Writing();

  // Where the one-time warnings go; an empty sink means standard error.
  static void SetWarningSink(std::function<void(std::string_view)> sink);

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
