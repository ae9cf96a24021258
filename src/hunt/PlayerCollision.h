// PlayerCollision: marks the object that carries the player's collision; it only registers
// itself as the single instance. Which object carries it is scene data.
// Depends on: engine Component, Ref.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class PlayerCollision : public Component {
 public:
  static void Register(TypeRegistry& r);

  // The newest one; set on creation and read by nothing yet.
  static Ref<PlayerCollision> instance;

  void OnCreate() override;
};

}  // namespace bw
