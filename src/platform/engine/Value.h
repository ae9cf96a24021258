// Value: a small tagged value for operation arguments and for reading and writing fields by
// name (buttons, delayed calls and scripted runs).
// Depends on: Ref.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/engine/Ref.h"

namespace bw {

using Value = std::variant<std::monostate, int32_t, float, bool, std::string, ObjectRef>;

// "7", "0.5", "true", "\"text\"", "<object path>" or "none": for messages.
std::string ValueToText(const Value& v);

}  // namespace bw
