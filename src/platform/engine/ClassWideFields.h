// ClassWideFields: the one list of class-wide fields (static members that game and kit classes
// share, such as a manager's `instance` reference or a running coin count). They outlive the
// engine that set them, so whatever starts a fresh engine in the same process (a test, a
// benchmark) calls ResetAll() once instead of keeping its own list of fields to clear.
// Registration happens through TypeBuilder::Static and TypeBuilder::ClassWide, next to the
// type's other fields, so a new class-wide field is cleared as soon as it is registered.
// Depends on: the standard library only.
#pragma once

#include <cstddef>
#include <functional>

namespace bw {

class ClassWideFields {
 public:
  // Remembers `variable`; ResetAll sets it back to a value-initialised T (0, false, empty, an
  // unassigned reference). Registering the same variable again changes nothing.
  template <class T>
  static void Track(T* variable) {
    Add(variable, [variable] { *variable = T{}; });
  }
  // Puts every registered field back to its default, in registration order.
  static void ResetAll();
  // How many distinct fields are registered.
  static std::size_t Count();

 private:
  static void Add(const void* address, std::function<void()> reset);
};

}  // namespace bw
