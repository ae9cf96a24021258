// JavaClass: a handle to a Java class by its Android name, for static fields and methods.
// Depends on JavaObject.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/JavaObject.h"

namespace bw::android {

namespace detail {
struct JavaClassModel;
}

class JavaClass {
 public:
  // Throws JavaException (java.lang.ClassNotFoundException) for an unknown class.
  explicit JavaClass(std::string_view className);

  const std::string& Name() const;

  // Throw JavaException (java.lang.NoSuchFieldError) when the class has no static field of
  // that name and kind.
  std::string GetStaticString(std::string_view field) const;
  JavaObject GetStaticObject(std::string_view field) const;

  // Throws JavaException for an unknown static method, wrong arguments or a void method.
  JavaObject CallStaticObject(std::string_view method, const JavaArgs& args) const;

 private:
  const detail::JavaClassModel* model_;
};

}  // namespace bw::android
