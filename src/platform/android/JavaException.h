// JavaException: what the Android bridge throws when a call would fail on the Java side: an
// unknown class, field or method, wrong arguments, or an intent no activity handles. The
// message starts with the Java exception's class name, as a Java stack trace would.
// Depends on the standard library only.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace bw::android {

class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaType, const std::string& detail)
      : std::runtime_error(javaType + ": " + detail), javaType_(std::move(javaType)) {}
  // E.g. "java.lang.NoSuchMethodError".
  const std::string& JavaType() const { return javaType_; }

 private:
  std::string javaType_;
};

}  // namespace bw::android
