// Turning toward a target. Depends on: SceneObject, Guard, TypeRegistry.
#include "hunt/HunterTarget.h"

#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void HunterTarget::Register(TypeRegistry& r) { r.Add<HunterTarget>("HunterTarget").Field("target", &HunterTarget::target); }

void HunterTarget::OnUpdate() {
  Guard("HunterTarget.OnUpdate", [&] {
    SceneObject* t = target.get();
    if (!t) return;
    gameObject().LookAt(t->position(), Vec3(0, 1, 0));
  });
}

}  // namespace bw
