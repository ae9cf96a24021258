// JavaObject: a handle to an object on the Java side, addressed by its Android class name.
// Copies of a handle refer to the same object, as Java references do. Only the classes the
// game's sharing needs exist (see JavaRuntime.h). Depends on JavaValue.h and JavaException.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaException.h"
#include "platform/android/JavaValue.h"

namespace bw::android {

namespace detail {
struct JavaInstance;
struct JavaAccess;
}  // namespace detail

class JavaObject {
 public:
  // Creates an object with the class's no-argument constructor. Throws JavaException for an
  // unknown class or one the game may not construct.
  explicit JavaObject(std::string_view className);

  const std::string& ClassName() const;

  // Calls an instance method that returns an object. Throws JavaException for an unknown
  // method, wrong arguments, or a method that returns nothing.
  JavaObject CallObject(std::string_view method, const JavaArgs& args) const;
  // Calls an instance method and drops what it returns.
  void CallVoid(std::string_view method, const JavaArgs& args) const;

  // True when both handles refer to the same Java object.
  bool operator==(const JavaObject& other) const { return instance_ == other.instance_; }

 private:
  friend struct detail::JavaAccess;
  explicit JavaObject(std::shared_ptr<detail::JavaInstance> instance);

  std::shared_ptr<detail::JavaInstance> instance_;
};

}  // namespace bw::android
