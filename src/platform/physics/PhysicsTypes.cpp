// Physics type registration. Depends on: the collider components.
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"

namespace bw {

void RegisterPhysicsTypes(TypeRegistry& r) {
  Collider::Register(r);
  BoxCollider::Register(r);
  SphereCollider::Register(r);
  CapsuleCollider::Register(r);
  Terrain::Register(r);
}

}  // namespace bw
