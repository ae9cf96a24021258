// Registration entry point of the progress folder. Depends on: TypeRegistry.
#pragma once

namespace bw {

class TypeRegistry;

// Registers a field-less stand-in component type named "GUIManager" that carries the
// class-wide "totalLevel", so scripted runs can set the level count before the menu exists.
// The menu's own GUIManager registration replaces it under the same name; once that has
// happened this call leaves the menu's registration alone. Safe to call more than once.
void RegisterProgressTypes(TypeRegistry& r);

}  // namespace bw
