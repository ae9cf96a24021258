// Value texts for messages. Depends on: SceneObject.
#include "platform/engine/Value.h"

#include <cstdio>

#include "platform/engine/SceneObject.h"

namespace bw {

// Builds message text by visiting the value with one overload per alternative. An empty value and
// a reference without an object both read as none, so a message cannot tell them apart.
std::string ValueToText(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(float f) const {
      char buf[48];
      // The %g format drops trailing zeros, so 0.5f gives 0.5 but 2.0f gives 2, which reads like
      // an integer.
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
      return buf;
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const ObjectRef& r) const {
      SceneObject* o = r.get();
      return o ? o->path() : "none";
    }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace bw
