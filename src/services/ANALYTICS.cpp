// ANALYTICS: the three level reports. Each reads "levelNumber" for the debug line and again for
// the event, as the reports have always done, so both show the number stored at that moment.
// Depends on: ANALYTICS.h, the engine (Engine, Guard, Log, TypeRegistry), the analytics SDK
// stand-in, ProgressKeys.h.
#include "services/ANALYTICS.h"

#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"
#include "progress/ProgressKeys.h"

namespace bw {

Ref<ANALYTICS> ANALYTICS::instance;

namespace {

// Debug line, then the event, both the prefix followed directly by the stored level number.
void Report(const char* prefix) {
  DebugWrite(prefix + std::to_string(Settings().GetInt(progress::kLevelNumber)));
  analytics::Analytics::LogEvent(prefix + std::to_string(Settings().GetInt(progress::kLevelNumber)));
}

}  // namespace

void ANALYTICS::Register(TypeRegistry& r) {
  r.Add<ANALYTICS>("ANALYTICS")
      .Static("instance", &ANALYTICS::instance)
      .Op("levelStartAnalytics", &ANALYTICS::levelStartAnalytics)
      .Op("levelFailAnalytics", &ANALYTICS::levelFailAnalytics)
      .Op("levelCompleteAnalytics", &ANALYTICS::levelCompleteAnalytics);
}

void ANALYTICS::OnCreate() {
  Guard("ANALYTICS.OnCreate", [&] {
    // The newest reporter wins; earlier ones stay alive but are no longer called.
    instance = this;
    gameObject().DontDestroyOnLoad();
  });
}

void ANALYTICS::levelStartAnalytics() {
  Guard("ANALYTICS.levelStartAnalytics", [] { Report("LevelStart"); });
}

// Unguarded on purpose: a failure reaches the caller, whose guard skips its remaining steps.
void ANALYTICS::levelFailAnalytics() { Report("LevelFail"); }

void ANALYTICS::levelCompleteAnalytics() { Report("LevelComplete"); }

}  // namespace bw
