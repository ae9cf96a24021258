// Analytics: one process-wide log behind a mutex. Depends on Analytics.h and its helpers.
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/AppendOnlyFile.h"
#include "platform/analytics/IsoTime.h"
#include "platform/analytics/JsonString.h"

namespace bw::analytics {

namespace {

// Keeps one process-wide record of named events, as a list in memory and, while a file is open, as
// JSON lines on disk. Each public method fetches the shared record through State() and holds its
// mutex while using it, so file lines and list entries keep the same order. A Configure call has
// to come before LogEvent; after that, a failed write costs the file but not the list.
struct AnalyticsState {
  std::mutex mutex;
  std::unique_ptr<AppendOnlyFile> file;
  std::vector<LoggedEvent> events;
  AnalyticsClock clock;
  // Separate from file, because a null file is also a legitimate configured state, the one that
  // keeps events in memory only.
  bool configured = false;
  std::function<void(std::string_view)> warn;
};

// Runs with the state's mutex held by the caller. That mutex is not recursive, so a sink must not
// call back into Analytics.
void Warn(AnalyticsState& state, const std::string& message) {
  if (state.warn) state.warn(message);
  else std::fprintf(stderr, "%s\n", message.c_str());
}

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

}  // namespace

void Analytics::Configure(const std::filesystem::path& file) {
  auto opened = std::make_unique<AppendOnlyFile>(file);  // throws before anything changes
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.file = std::move(opened);
  state.events.clear();
  state.configured = true;
}

bool Analytics::ConfigureOrGoWithout(const std::filesystem::path& file) {
  std::unique_ptr<AppendOnlyFile> opened;
  std::string problem;
  try {
    opened = std::make_unique<AppendOnlyFile>(file);
  } catch (const AnalyticsError& e) {
    problem = e.what();
  }
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Still null if opening failed, so an earlier file is closed here too, whereas Configure keeps
  // it when it throws.
  state.file = std::move(opened);
  state.events.clear();
  state.configured = true;
  if (!state.file) Warn(state, problem + "; going on without the analytics log");
  return static_cast<bool>(state.file);
}

bool Analytics::Writing() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return static_cast<bool>(state.file);
}

void Analytics::SetWarningSink(std::function<void(std::string_view)> sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.warn = std::move(sink);
}

void Analytics::LogEvent(std::string_view name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.configured) throw AnalyticsError("analytics: LogEvent called before Configure");
  // The clock is called under the lock, so it must not call Analytics either.
  const auto now = state.clock ? state.clock() : std::chrono::system_clock::now();
  LoggedEvent event{FormatIsoUtc(now), std::string(name)};
  if (state.file) {
    try {
      state.file->AppendLine("{\"time\":" + JsonQuote(event.time) + ",\"event\":" + JsonQuote(event.name) + "}");
    } catch (const AnalyticsError& e) {
      // Once: a log that failed once (a full disk) is let go rather than tried at every event.
      Warn(state, std::string(e.what()) + "; going on without the analytics log");
      state.file.reset();
    }
  }
  // Reached whether or not the write succeeded: if the third event's write fails, the list still
  // holds three events, and a fourth skips the file block.
  state.events.push_back(std::move(event));
}

std::vector<LoggedEvent> Analytics::Events() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.events;
}

std::size_t Analytics::CountOf(std::string_view name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return static_cast<std::size_t>(std::count_if(state.events.begin(), state.events.end(),
                                                [&](const LoggedEvent& e) { return e.name == name; }));
}

void Analytics::SetClock(AnalyticsClock clock) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.clock = std::move(clock);
}

void Analytics::ResetForTesting() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.file.reset();
  state.events.clear();
  state.clock = nullptr;
  state.configured = false;
  state.warn = nullptr;
}

}  // namespace bw::analytics
