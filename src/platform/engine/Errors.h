// Engine errors: the faults that checked references, checked lists and lookups throw.
// Game operations never catch these themselves; the guard helper (Guard.h) does.
// Depends on: the standard library only.
#pragma once

#include <stdexcept>
#include <string>

namespace bw {

// Base of every fault the engine raises on purpose.
struct EngineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A reference that is unassigned, or whose object or component was destroyed.
struct NullReferenceError : EngineError {
  using EngineError::EngineError;
};

// A list index outside the list.
struct IndexOutOfRangeError : EngineError {
  using EngineError::EngineError;
};

// A component, operation, field or type asked for by name or type that is not there.
struct MissingError : EngineError {
  using EngineError::EngineError;
};

// A scene or prefab file that cannot be loaded: the message names the file, the place inside it
// and the reason.
struct SceneError : EngineError {
  SceneError(std::string file, std::string where, std::string reason)
      : EngineError(file + ": " + (where.empty() ? std::string("/") : where) + ": " + reason),
        file(std::move(file)),
        where(std::move(where)),
        reason(std::move(reason)) {}
  std::string file;
  std::string where;
  std::string reason;
};

}  // namespace bw
