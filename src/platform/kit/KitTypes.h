// Registration entry point of the first-person kit. Depends on: TypeRegistry.
#pragma once

namespace bw {

class TypeRegistry;

// Registers every component type of the kit; safe to call more than once.
void RegisterKitTypes(TypeRegistry& r);

}  // namespace bw
