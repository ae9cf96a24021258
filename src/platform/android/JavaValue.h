// JavaValue: one argument or result crossing the bridge: a text (a Java String) or an object
// handle. Include JavaObject.h to use it; this header only names the types so JavaObject's
// own declarations can mention them. Depends on the standard library only.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace bw::android {

class JavaObject;
using JavaValue = std::variant<std::string, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

}  // namespace bw::android
