// rotator: spins the menu's gun model it sits on about the model's own vertical axis, 10 degrees
// per second of scaled time, so a frozen game (time scale 0) also freezes the spin. The gun
// browser enables and disables it to pause the spin of a freshly browsed gun.
// Depends on: engine.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class rotator : public Component {
 public:
  static void Register(TypeRegistry& r);
  static constexpr float kDegreesPerSecond = 10.0f;
  void OnUpdate() override;
};

}  // namespace bw
