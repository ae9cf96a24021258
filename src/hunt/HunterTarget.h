// HunterTarget: keeps its object turned toward `target` every frame, with the world's up as
// up. Without a live target it leaves the rotation alone.
// Depends on: engine Component.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class HunterTarget : public Component {
 public:
  static void Register(TypeRegistry& r);
  ObjectRef target;
  void OnUpdate() override;
};

}  // namespace bw
