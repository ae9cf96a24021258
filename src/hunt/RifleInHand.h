// RifleInHand: sits on the visible model of one rifle, under the object that carries that
// rifle's HuntRifle. The level setup shows the model of the chosen rifle only; showing it puts
// that rifle in the player's hands by enabling the HuntRifle above it. The scope hides the model
// again, but the rifle stays enabled, so it still fires and zooms while scoped. The other rifles
// stay disabled, so one press fires one rifle.
// Depends on: engine Component; kit RifleWeapon.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class RifleInHand : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnEnable() override;
};

}  // namespace bw
