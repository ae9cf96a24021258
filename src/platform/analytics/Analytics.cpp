// Analytics: one process-wide log behind a mutex. Depends on Analytics.h and its helpers.
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/analytics/AnalyticsError.h"
#include "platform/analytics/AppendOnlyFile.h"
#include "platform/analytics/IsoTime.h"
#include "platform/analytics/JsonString.h"

namespace bw::analytics {

namespace {

struct AnalyticsState {
  std::mutex mutex;
  std::unique_ptr<AppendOnlyFile> file;
  std::vector<LoggedEvent> events;
  AnalyticsClock clock;
};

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
}

void Analytics::LogEvent(std::string_view name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.file) throw AnalyticsError("analytics: LogEvent called before Configure");
  const auto now = state.clock ? state.clock() : std::chrono::system_clock::now();
  LoggedEvent event{FormatIsoUtc(now), std::string(name)};
  state.file->AppendLine("{\"time\":" + JsonQuote(event.time) + ",\"event\":" + JsonQuote(event.name) + "}");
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
}

}  // namespace bw::analytics
