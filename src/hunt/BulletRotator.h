// BulletRotator: spins the final bullet's model about its own z axis, 1000 degrees per second of
// scaled time, so the spin slows with the final shot's slow motion.
// Depends on: engine Component, Time.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class BulletRotator : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnUpdate() override;
};

}  // namespace bw
