// LoadingProgress: the loading screen's sign of life. While its object is shown, a bar fills
// over the fixed hold before the next scene (in scaled time, as the hold runs) and a label names
// what is being loaded: `prefix` followed by the stored integer under `settingKey` (the scene
// names the game's level key). It changes nothing of the load.
// Depends on: engine (time, settings store), Label, FillImage.
#pragma once

#include <string>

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
  std::string settingKey;  // empty: the label keeps its text
  std::string prefix = "Level ";
  float holdSeconds = 6.1f;

  void OnEnable() override;
  void OnUpdate() override;

 private:
  double shownAt_ = 0.0;
};

}  // namespace bw
