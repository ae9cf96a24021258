// The loading screen's progress. Depends on: Engine (time, settings), Guard, TypeRegistry,
// Label, FillImage.
#include "platform/ui/LoadingProgress.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace bw {

void LoadingProgress::Register(TypeRegistry& r) {
  r.Add<LoadingProgress>("LoadingProgress")
      .Field("bar", &LoadingProgress::bar)
      .Field("levelText", &LoadingProgress::levelText)
      .Field("holdSeconds", &LoadingProgress::holdSeconds)
      .Field("settingKey", &LoadingProgress::settingKey)
      .Field("prefix", &LoadingProgress::prefix);
}

// Runs again on each enable, so a reused loading screen starts from an empty bar. The setting is
// read only here: a value stored while the screen is up appears at the next enable. Both
// references may be empty, and each is checked on its own.
void LoadingProgress::OnEnable() {
  Guard("LoadingProgress.OnEnable", [&] {
    shownAt_ = GameTime().time();
    if (FillImage* b = bar.get()) b->SetFillAmount(0.0f);
    if (Label* l = levelText.get(); l && !settingKey.empty()) l->text = prefix + std::to_string(Settings().GetInt(settingKey));
  });
}

void LoadingProgress::OnUpdate() {
  Guard("LoadingProgress.OnUpdate", [&] {
    FillImage* b = bar.get();
    if (!b) return;
    const double elapsed = GameTime().time() - shownAt_;
    // Three seconds into a hold of 6 gives 0.5. A hold of zero or less fills the bar at once,
    // which also avoids dividing by zero.
    b->SetFillAmount(holdSeconds > 0 ? static_cast<float>(std::clamp(elapsed / holdSeconds, 0.0, 1.0)) : 1.0f);
  });
}

}  // namespace bw
