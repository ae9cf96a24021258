// GunShowcase: keeps the gun screen's 3D model in step with the gun being browsed: every frame
// the model of the menu's current gun is the one shown and the others are hidden. The browse
// operations only switch the card, price and controls; this shows the rifle that goes with them.
// In an upright window the card sits under the title instead of beside the model, so the models
// move to `uprightPosition` at `uprightScale` (the space between the title and the card) and go
// back to where the scene put them when the window is wide again.
// Depends on: engine (input's window size); menu GUIManager.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

class GunShowcase : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnUpdate() override;

  Vec3 uprightPosition{0.0f, 1.38f, 0.0f};
  float uprightScale = 0.7f;

 private:
  bool placed_ = false;  // the wide placement below has been read from the scene
  bool upright_ = false;
  Vec3 widePosition_{};
  Vec3 wideScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace bw
