// The loading screen's progress. Depends on: Engine (time, settings), Guard, TypeRegistry,
// Label, FillImage, progress keys.
#include "hunt/LoadingProgress.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"

namespace bw {

// Drives the bar from the clock alone, not from the real state of the load: OnEnable notes the
// start time and OnUpdate turns the time since then into a fill.
void LoadingProgress::Register(TypeRegistry& r) {
  r.Add<LoadingProgress>("LoadingProgress")
      .Field("bar", &LoadingProgress::bar)
      .Field("levelText", &LoadingProgress::levelText)
      .Field("holdSeconds", &LoadingProgress::holdSeconds);
}

void LoadingProgress::OnEnable() {
  Guard("LoadingProgress.OnEnable", [&] {
    shownAt_ = GameTime().time();
    // Emptied at once so that a second showing does not start with the fill left by the last one.
    if (FillImage* b = bar.get()) b->SetFillAmount(0.0f);
    if (Label* l = levelText.get()) l->text = "Level " + std::to_string(Settings().GetInt(progress::kLevelNumber));
  });
}

void LoadingProgress::OnUpdate() {
  Guard("LoadingProgress.OnUpdate", [&] {
    FillImage* b = bar.get();
    if (!b) return;
    const double elapsed = GameTime().time() - shownAt_;
    // With a hold of 6.1 s, 3.05 s gives 0.5, and the clamp keeps the bar full afterwards. A hold
    // of zero or less shows a full bar and avoids the division.
    b->SetFillAmount(holdSeconds > 0 ? static_cast<float>(std::clamp(elapsed / holdSeconds, 0.0, 1.0)) : 1.0f);
  });
}

}  // namespace bw
