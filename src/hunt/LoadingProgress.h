// LoadingProgress: the loading screen's sign of life. While its object is shown, a bar fills
// over the fixed hold before the next scene (in scaled time, as the hold runs) and a label names
// the level being loaded, read from the stored level number. It changes nothing of the load.
// Depends on: engine, UI (Label, FillImage), progress keys.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;
class FillImage;

class LoadingProgress : public Component {
 public:
  static void Register(TypeRegistry& r);

  Ref<FillImage> bar;   // optional
  Ref<Label> levelText;  // optional: "Level 7"
  float holdSeconds = 6.1f;

  void OnEnable() override;
  void OnUpdate() override;

 private:
  double shownAt_ = 0.0;
};

}  // namespace bw
