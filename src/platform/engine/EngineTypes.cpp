// Engine type registration. Depends on: the engine's components.
#include "platform/engine/EngineTypes.h"

#include "platform/engine/Animator.h"
#include "platform/engine/ClipAnimation.h"

namespace bw {

void RegisterEngineTypes(TypeRegistry& r) {
  Animator::Register(r);
  ClipAnimation::Register(r);
  CopyPose::Register(r);
}

}  // namespace bw
