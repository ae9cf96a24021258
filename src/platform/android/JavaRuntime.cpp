// JavaRuntime: the registry, filled once with the modelled classes. Depends on JavaRuntime.h,
// IntentClass.h and PlayerActivityClass.h.
#include "platform/android/JavaRuntime.h"

#include "platform/android/IntentClass.h"
#include "platform/android/PlayerActivityClass.h"

namespace bw::android::detail {

JavaRuntime& JavaRuntime::Instance() {
  static JavaRuntime runtime;
  return runtime;
}

JavaRuntime::JavaRuntime() {
  auto add = [this](std::unique_ptr<JavaClassModel> cls) {
    const std::string name = cls->name;
    classes_.emplace(name, std::move(cls));
  };
  add(MakeIntentClass());
  add(MakePlayerActivityClass());
}

const JavaClassModel& JavaRuntime::Find(std::string_view className) const {
  const auto it = classes_.find(className);
  if (it == classes_.end()) throw JavaException("java.lang.ClassNotFoundException", std::string(className));
  return *it->second;
}

}  // namespace bw::android::detail
