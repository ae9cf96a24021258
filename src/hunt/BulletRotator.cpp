// The final bullet's spin. Depends on: Engine (time), SceneObject, TypeRegistry.
#include "hunt/BulletRotator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

namespace {
constexpr double kDegreesPerSecond = 1000.0;
}

void BulletRotator::Register(TypeRegistry& r) { r.Add<BulletRotator>("BulletRotator"); }

void BulletRotator::OnUpdate() {
  Guard("BulletRotator.OnUpdate", [&] {
    const float turn = static_cast<float>(kDegreesPerSecond * GameTime().deltaTime());
    gameObject().RotateSelf(Vec3(0.0f, 0.0f, turn));
  });
}

}  // namespace bw
