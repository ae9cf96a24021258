// GunShowcase: keeps the gun screen's 3D model in step with the gun being browsed: every frame
// the model of the menu's current gun is the one shown and the others are hidden. The browse
// operations only switch the card, price and controls; this shows the rifle that goes with them.
// Depends on: engine; menu GUIManager.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class GunShowcase : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnUpdate() override;
};

}  // namespace bw
