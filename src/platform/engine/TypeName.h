// Readable C++ type names for error messages, from the mangled names typeid() gives.
// Depends on: the standard library only.
#pragma once

#include <string>

namespace bw {

// The readable form of a mangled type name: "N2bw3kit8AnimalAIE" gives "bw::kit::AnimalAI".
// Plain classes, optionally in namespaces (the anonymous one included), are read here; the
// browser build stops there and keeps the mangled text for anything else (templates, pointers),
// because the full demangler alone would add about a tenth to the page's download. The desktop
// build hands those to the C++ runtime's demangler. Never throws on malformed input: the text
// comes back unchanged.
std::string ReadableTypeName(const char* mangled);

}  // namespace bw
