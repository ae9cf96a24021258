// Engine type registration. Depends on: the engine's components.
#include "platform/engine/EngineTypes.h"

#include "platform/engine/Animator.h"
#include "platform/engine/ClipAnimation.h"
#include "platform/engine/Rendering.h"

namespace bw {

void RegisterEngineTypes(TypeRegistry& r) {
  Animator::Register(r);
  ClipAnimation::Register(r);
  CopyPose::Register(r);
  Camera::Register(r);
  Light::Register(r);
  Environment::Register(r);
  ModelRenderer::Register(r);
}

}  // namespace bw
