// The gun model spinner. Depends on: engine.
#include "menu/rotator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"

namespace bw {

void rotator::Register(TypeRegistry& r) { r.Add<rotator>("rotator"); }

void rotator::OnUpdate() {
  Guard("rotator.Update", [&] {
    const float step = kDegreesPerSecond * static_cast<float>(GameTime().deltaTime());
    gameObject().RotateSelf(Vec3(0.0f, step, 0.0f));
  });
}

}  // namespace bw
