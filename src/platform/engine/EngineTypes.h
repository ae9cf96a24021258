// Registers the engine's own component types (Animator, ClipAnimation, CopyPose).
// Depends on: TypeRegistry.
#pragma once

namespace bw {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& r);
}  // namespace bw
