// Box, sphere and capsule shapes for the physics world. Depends on: Collider, TypeRegistry.
#include "platform/physics/ShapeColliders.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/TypeRegistry.h"

namespace bw {

void BoxCollider::Register(TypeRegistry& r) {
  r.Add<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);
  r.SetBase("BoxCollider", "Collider");
}

physics::ShapeDef BoxCollider::MakeShape() const {
  return physics::BoxShape{0.5f * glm::abs(size) * WorldScale()};
}

void SphereCollider::Register(TypeRegistry& r) {
  r.Add<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius);
  r.SetBase("SphereCollider", "Collider");
}

physics::ShapeDef SphereCollider::MakeShape() const { return physics::SphereShape{radius * UniformScale()}; }

void CapsuleCollider::Register(TypeRegistry& r) {
  r.Add<CapsuleCollider>("CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  r.SetBase("CapsuleCollider", "Collider");
}

physics::ShapeDef CapsuleCollider::MakeShape() const {
  const float s = UniformScale();
  const float r = radius * s;
  return physics::CapsuleShape{r, std::max(height * s, 2.0f * r)};
}

Quat CapsuleCollider::LocalShapeRotation() const {
  // The world's capsules stand along Y; turn that axis onto the one asked for. Worked out once:
  // every moving capsule asks for it every frame.
  static const Quat kAlongX = glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
  static const Quat kAlongZ = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
  if (direction == 0) return kAlongX;
  if (direction == 2) return kAlongZ;
  return Quat(1, 0, 0, 0);
}

}  // namespace bw
