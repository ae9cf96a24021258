// JavaClass: static fields and methods of a modelled class. Depends on JavaClass.h and
// JavaRuntime.h.
#include "platform/android/JavaClass.h"

#include "platform/android/JavaRuntime.h"

namespace bw::android {

// Resolves a class name to its model in the registry once, then answers static lookups from that
// model's maps. The handle keeps a bare pointer, which stays valid because the registry owns its
// models in a function-local static. A missing name becomes a JavaException.
JavaClass::JavaClass(std::string_view className) : model_(&detail::JavaRuntime::Instance().Find(className)) {}

const std::string& JavaClass::Name() const { return model_->name; }

std::string JavaClass::GetStaticString(std::string_view field) const {
  const auto it = model_->staticStrings.find(field);
  if (it == model_->staticStrings.end()) {
    throw JavaException("java.lang.NoSuchFieldError",
                        model_->name + "." + std::string(field) + " (static String)");
  }
  return it->second;
}

JavaObject JavaClass::GetStaticObject(std::string_view field) const {
  const auto it = model_->staticObjects.find(field);
  if (it == model_->staticObjects.end()) {
    throw JavaException("java.lang.NoSuchFieldError",
                        model_->name + "." + std::string(field) + " (static object)");
  }
  // The map stores a function, so the object is asked for on each read, not kept in the handle.
  return it->second();
}

JavaObject JavaClass::CallStaticObject(std::string_view method, const JavaArgs& args) const {
  const std::string where = model_->name + "." + std::string(method);
  const auto it = model_->staticMethods.find(method);
  if (it == model_->staticMethods.end()) {
    // Instance methods are searched just to give a clearer message; the call fails either way.
    if (model_->methods.count(method) != 0) {
      throw JavaException("java.lang.NoSuchMethodError", where + " is not static; call it on an object");
    }
    throw JavaException("java.lang.NoSuchMethodError", where);
  }
  if (!it->second.returnsObject) {
    throw JavaException("java.lang.NoSuchMethodError", where + " does not return an object");
  }
  // Relies on the model's promise: with returnsObject set, the body must return a JavaObject, or
  // this unwrapping breaks.
  return std::get<JavaObject>(*it->second.body(args));
}

}  // namespace bw::android
