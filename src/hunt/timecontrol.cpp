// The level timer. Depends on: Engine (time, settings), Guard, TypeRegistry, Label, FillImage,
// progress keys, GameManager.
#include "hunt/timecontrol.h"

#include <cmath>
#include <cstdio>

#include "hunt/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"

namespace bw {

// Runs the level's countdown and fails the level when it ends. The clock `timeofEach` drains
// `timeBar` at a rate that grows as the clock shrinks, so the bar empties before the clock does,
// and the bar decides the end. The label and `shownBar` therefore show the computed time until the
// bar empties. OnStart sets StopLevelTime to 1, and OnUpdate does nothing at any other value.
int32_t timecontrol::StopLevelTime = 0;

namespace {
// Used both in the per-frame drain and in the formula that predicts its end, so the two stay in
// step. It is negative so that the fill falls.
constexpr float kDrain = -2.3f;
}

void timecontrol::Register(TypeRegistry& r) {
  r.Add<timecontrol>("timecontrol")
      .Field("leveltime", &timecontrol::leveltime)
      .Field("checkLevel", &timecontrol::checkLevel)
      .Field("timeofEach", &timecontrol::timeofEach)
      .Field("timeBar", &timecontrol::timeBar)
      .Field("shownBar", &timecontrol::shownBar)
      .Static("StopLevelTime", &timecontrol::StopLevelTime);
}

// Levels outside 1 to 10, including 0 and below, keep the scene's own value.
float timecontrol::AllowanceFor(int32_t level, float configured) {
  if (level >= 1 && level <= 5) return 250.0f;
  if (level >= 6 && level <= 10) return 200.0f;
  return configured;
}

std::string timecontrol::FormatSeconds(float seconds) {
  // Halves round away from zero, and a value that rounds to zero shows "0", never "-0".
  const double rounded = std::round(static_cast<double>(seconds));
  char buf[32];
  // A small negative such as -0.3 rounds to -0.0, which equals 0.0 and is replaced by plain zero.
  std::snprintf(buf, sizeof buf, "%.0f", rounded == 0.0 ? 0.0 : rounded);
  return buf;
}

// Rounds up, so 0.2 s still shows "1" and "0" waits until the time is over.
std::string timecontrol::FormatCountdown(float seconds) {
  if (seconds <= 0.0f) return FormatSeconds(seconds);
  return FormatSeconds(std::ceil(seconds));
}

// Sums up the drain in OnUpdate: the fill reaches 0 when the clock has shrunk by the factor
// exp(kDrain * fill). A full bar at 250 s leaves about 224.9 s, shown as "225".
float timecontrol::TimeUntilEmpty(float remaining, float fill) {
  if (remaining <= 0.0f) return remaining;
  return remaining * (1.0f - std::exp(kDrain * fill));
}

float timecontrol::timeLeft() const {
  if (StopLevelTime != 1 && timeofEach == 0.0f) return 0.0f;
  const FillImage* bar = timeBar.get();
  return TimeUntilEmpty(timeofEach, bar ? bar->fillAmount() : 1.0f);
}

// Shows the time left as a share of startLeft_, so this bar falls evenly while `timeBar` speeds
// up. OnStart must set startLeft_ first; at zero the bar is empty.
void timecontrol::ShowBar() {
  FillImage* shown = shownBar.get();
  if (!shown) return;
  shown->SetFillAmount(startLeft_ > 0.0f ? timeLeft() / startLeft_ : 0.0f);
}

void timecontrol::OnStart() {
  Guard("timecontrol.OnStart", [&] {
    StopLevelTime = 1;
    const int32_t level = Settings().GetInt(progress::kLevelNumber);
    checkLevel = level;
    timeofEach = AllowanceFor(level, timeofEach);
    startLeft_ = timeLeft();
    leveltime->text = FormatCountdown(startLeft_);
    ShowBar();
  });
}

void timecontrol::OnUpdate() {
  Guard("timecontrol.OnUpdate", [&] {
    if (StopLevelTime != 1) return;
    const float dt = static_cast<float>(GameTime().deltaTime());
    timeofEach = timeofEach - dt;
    FillImage& bar = *timeBar;
    // The step grows as the clock runs down: about 0.0017 per second at 250 s, ten times that at
    // 25 s.
    bar.SetFillAmount(bar.fillAmount() + dt / (timeofEach * kDrain));
    if (bar.fillAmount() == 0.0f) timeofEach = 0.0f;
    // The player is told the time left until the bar empties, not the clock's own count.
    leveltime->text = FormatCountdown(timeofEach > 0.0f ? TimeUntilEmpty(timeofEach, bar.fillAmount()) : timeofEach);
    ShowBar();
    // Clearing StopLevelTime after LvlFail makes later frames return early, so the failure is not
    // reported again.
    if (timeofEach == 0.0f) {
      GameManager::instance->LvlFail();
      StopLevelTime = 0;
    }
  });
}

}  // namespace bw
