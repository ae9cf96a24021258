// Registers the UI component types. Depends on: engine TypeRegistry.
#pragma once

namespace bw {
class TypeRegistry;
void RegisterUiTypes(TypeRegistry& r);
}  // namespace bw
