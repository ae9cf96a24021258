// Registers the component types of the menu and splash scenes. Depends on: engine.
#pragma once

namespace bw {
class TypeRegistry;
void RegisterMenuTypes(TypeRegistry& r);
}  // namespace bw
