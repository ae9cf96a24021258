// JavaClassModel: how the bridge describes one modelled Java class (its static fields, its
// methods and whether the game may construct it), and the data behind an object of it.
// Internal to the bridge; game code uses JavaClass and JavaObject. Depends on JavaObject.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/android/JavaObject.h"

namespace bw::android::detail {

struct JavaClassModel;

// The state of an android.content.Intent; other modelled classes carry none.
struct IntentData {
  std::string action;
  std::string type;
  std::vector<std::pair<std::string, JavaValue>> extras;  // in the order first put
};

struct JavaInstance {
  const JavaClassModel* cls = nullptr;
  IntentData intent;
};

// A method's return kind is known before it runs, so a call expecting an object from a void
// method fails without the method's side effects. A body returns nothing exactly when void.
struct InstanceMethod {
  bool returnsObject = false;
  std::function<std::optional<JavaValue>(const JavaObject& self, const JavaArgs& args)> body;
};
struct StaticMethod {
  bool returnsObject = false;
  std::function<std::optional<JavaValue>(const JavaArgs& args)> body;
};

struct JavaClassModel {
  std::string name;
  bool constructible = false;
  std::map<std::string, std::string, std::less<>> staticStrings;
  std::map<std::string, std::function<JavaObject()>, std::less<>> staticObjects;
  std::map<std::string, InstanceMethod, std::less<>> methods;
  std::map<std::string, StaticMethod, std::less<>> staticMethods;
};

// The bridge's way past JavaObject's private parts.
struct JavaAccess {
  static JavaObject Make(const JavaClassModel& cls);
  static JavaInstance& Instance(const JavaObject& object) { return *object.instance_; }
};

// Argument checking shared by the models. Each throws JavaException naming the method's
// signature, e.g. "android.content.Intent.putExtra(String, String)".
enum class ArgKind { Text, Object };
void ExpectArgs(std::string_view signature, const JavaArgs& args, std::initializer_list<ArgKind> kinds);
const std::string& TextArg(const JavaArgs& args, std::size_t index);
// Also checks that the object is of the given class.
const JavaObject& ObjectArg(std::string_view signature, const JavaArgs& args, std::size_t index,
                            std::string_view className);

}  // namespace bw::android::detail
