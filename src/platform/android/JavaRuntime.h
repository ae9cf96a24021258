// JavaRuntime: the registry of the Java classes the bridge models, looked up by Android name.
// On the desktop nothing runs on a Java VM: every modelled class is written here in C++.
// Internal to the bridge. Depends on JavaClassModel.h.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaClassModel.h"

namespace bw::android::detail {

class JavaRuntime {
 public:
  static JavaRuntime& Instance();

  // Throws JavaException (java.lang.ClassNotFoundException) for an unknown name.
  const JavaClassModel& Find(std::string_view className) const;

 private:
  JavaRuntime();
  std::map<std::string, std::unique_ptr<JavaClassModel>, std::less<>> classes_;
};

}  // namespace bw::android::detail
