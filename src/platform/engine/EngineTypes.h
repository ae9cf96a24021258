// Registers the engine's own component types (animation, pose copies, rendering data).
// Depends on: TypeRegistry.
#pragma once

namespace bw {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& r);
}  // namespace bw
