// Registers the physics components (colliders and terrain) with a type registry.
// Depends on: TypeRegistry.
#pragma once

namespace bw {
class TypeRegistry;
void RegisterPhysicsTypes(TypeRegistry& r);
}  // namespace bw
