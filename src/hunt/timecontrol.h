// timecontrol: the level timer. Before its first frame it starts the clock and takes the
// allowance of the stored level (250 s for levels 1 to 5, 200 s for 6 to 10, the configured
// timeofEach otherwise); every frame it counts down in scaled time, drains the time bar by
// dt / (remaining * -2.3), shows the remaining whole seconds and, when the bar reads exactly 0,
// forces the time to 0 and fails the level once. The bar, not the subtraction, ends the level:
// it empties when about a tenth of the allowance is left.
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

  // Run flag: the clock runs only while it is 1.
  static int32_t StopLevelTime;

  void OnStart() override;
  void OnUpdate() override;

  // The remaining time as the label shows it (format "0": nearest whole number).
  static std::string FormatSeconds(float seconds);
  // The allowance a level starts with, given the configured value.
  static float AllowanceFor(int32_t level, float configured);

  int32_t levelChecked() const { return checkLevel; }

 private:
  int32_t checkLevel = 0;
};

}  // namespace bw
