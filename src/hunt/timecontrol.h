// timecontrol: the level timer. Before its first frame it starts the clock and takes the
// allowance of the stored level (250 s for levels 1 to 5, 200 s for 6 to 10, the configured
// timeofEach otherwise); every frame it counts down in scaled time, drains the time bar by
// dt / (remaining * -2.3), shows the remaining whole seconds and, when the bar reads exactly 0,
// forces the time to 0 and fails the level once. The bar, not the subtraction, ends the level:
// it empties when about a tenth of the allowance is left.
// The label and the visible bar (`shownBar`) tell the player the time really left until that
// moment, so the label reaches 0 in the frame the level fails and the bar empties with it; the
// drained `timeBar` stays the clock's inner state and is not drawn.
// It ticks only while its object is active, so the scene decides what stops it (see GamePlay:
// it lives under the hunt's controls, which pause, the final shot and failure hide).
// Depends on: engine, UI (Label, FillImage), progress keys; hunt GameManager.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;
class FillImage;

class timecontrol : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Fields, in declaration order.
  Ref<Label> leveltime;
  float timeofEach = 0.0f;  // remaining seconds; the configured value is the default allowance
  Ref<FillImage> timeBar;
  // The bar the player sees: the time left until failure over the time left at the start.
  // Optional; unassigned means no visible bar.
  Ref<FillImage> shownBar;

  // Run flag: the clock runs only while it is 1.
  static int32_t StopLevelTime;

  void OnStart() override;
  void OnUpdate() override;

  // A time in whole seconds (nearest whole number, never "-0").
  static std::string FormatSeconds(float seconds);
  // A countdown's whole seconds: rounded up, so "0" shows only once the time is gone.
  static std::string FormatCountdown(float seconds);
  // The seconds left until the drained bar, now at `fill` with `remaining` seconds on the
  // clock, runs empty: the bar drains by dt / (2.3 * remaining), so it empties when the clock
  // reads remaining * e^(-2.3 * fill). A clock at or below 0 never empties the bar; it answers
  // `remaining` itself.
  static float TimeUntilEmpty(float remaining, float fill);
  // What the player is told at this moment (the label counts this down).
  float timeLeft() const;
  // The allowance a level starts with, given the configured value.
  static float AllowanceFor(int32_t level, float configured);

  int32_t levelChecked() const { return checkLevel; }

 private:
  int32_t checkLevel = 0;
  float startLeft_ = 0.0f;  // timeLeft() before the first tick, the visible bar's full length
  void ShowBar();
};

}  // namespace bw
