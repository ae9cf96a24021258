// JavaObject: construction by class name and instance calls dispatched to the class model.
// Depends on JavaObject.h and JavaRuntime.h.
#include "platform/android/JavaObject.h"

#include "platform/android/JavaRuntime.h"

namespace bw::android {

namespace {

// Dispatches instance calls: the handle's instance points to its class model, FindMethod looks the
// name up there, and the stored body runs with the handle as self. Static methods are searched on
// a miss so the error can say how to call them. Construction goes through the registry and refuses
// classes not marked constructible.
const detail::InstanceMethod& FindMethod(const detail::JavaClassModel& cls, std::string_view method) {
  const auto it = cls.methods.find(method);
  if (it != cls.methods.end()) return it->second;
  const std::string where = cls.name + "." + std::string(method);
  if (cls.staticMethods.count(method) != 0) {
    throw JavaException("java.lang.NoSuchMethodError", where + " is static; call it on the class");
  }
  throw JavaException("java.lang.NoSuchMethodError", where);
}

}  // namespace

JavaObject::JavaObject(std::string_view className) {
  const detail::JavaClassModel& cls = detail::JavaRuntime::Instance().Find(className);
  if (!cls.constructible) {
    throw JavaException("java.lang.InstantiationException",
                        cls.name + " cannot be constructed by the game");
  }
  // Make returns a temporary handle; copying its shared pointer keeps the new instance alive after
  // that handle is gone.
  instance_ = detail::JavaAccess::Make(cls).instance_;
}

JavaObject::JavaObject(std::shared_ptr<detail::JavaInstance> instance) : instance_(std::move(instance)) {}

const std::string& JavaObject::ClassName() const { return instance_->cls->name; }

JavaObject JavaObject::CallObject(std::string_view method, const JavaArgs& args) const {
  const detail::InstanceMethod& found = FindMethod(*instance_->cls, method);
  // Tested before the body runs, so a refused call changes nothing.
  if (!found.returnsObject) {
    throw JavaException("java.lang.NoSuchMethodError",
                        ClassName() + "." + std::string(method) + " does not return an object");
  }
  return std::get<JavaObject>(*found.body(*this, args));
}

void JavaObject::CallVoid(std::string_view method, const JavaArgs& args) const {
  // The return kind is not tested here, so a method that returns an object may be called for its
  // effect alone.
  FindMethod(*instance_->cls, method).body(*this, args);
}

}  // namespace bw::android
