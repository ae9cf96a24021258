// The primitive collider shapes: box, sphere and capsule. Sizes are in the object's local units
// and take the object's scale when the collider enters the world.
// Depends on: Collider.
#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

namespace bw {

class BoxCollider : public Collider {
 public:
  static void Register(TypeRegistry& r);
  Vec3 size{1.0f};  // full edge lengths

 protected:
  physics::ShapeDef MakeShape() const override;
};

class SphereCollider : public Collider {
 public:
  static void Register(TypeRegistry& r);
  float radius = 0.5f;

 protected:
  physics::ShapeDef MakeShape() const override;
};

// A capsule along one of the object's axes: 0 = X, 1 = Y (upright, the default), 2 = Z.
// `height` is the full length, caps included, and is raised to 2 * radius when shorter.
class CapsuleCollider : public Collider {
 public:
  static void Register(TypeRegistry& r);
  float radius = 0.5f;
  float height = 2.0f;
  int32_t direction = 1;

 protected:
  physics::ShapeDef MakeShape() const override;
  Quat LocalShapeRotation() const override;
};

}  // namespace bw
