// Registration entry point of the hunt folder. Depends on: TypeRegistry.
#pragma once

namespace bw {

class TypeRegistry;

// Registers every component type of the gameplay scene's own code; safe to call more than once.
// The scene also needs the UI, audio, kit, progress and services types registered.
void RegisterHuntTypes(TypeRegistry& r);

}  // namespace bw
