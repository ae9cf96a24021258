// IntentClass: android.content.Intent in C++. Depends on IntentClass.h and IntentNames.h.
#include "platform/android/IntentClass.h"

#include <algorithm>

#include "platform/android/IntentNames.h"

namespace bw::android::detail {

namespace {

// Builds a model of android.content.Intent as a table of string constants and handlers stored
// under their Java method names. Each handler checks its arguments before touching the IntentData
// inside a JavaObject, and the setters return that same object so calls can be chained.
// createChooser nests one intent in a new one as an extra, and the two Find functions read extras
// back by name. PutExtra keeps names unique, so those lookups can stop at the first match.
void PutExtra(IntentData& intent, const std::string& name, JavaValue value) {
  // Like a Bundle, a second put under the same name replaces the first.
  const auto it = std::find_if(intent.extras.begin(), intent.extras.end(),
                               [&](const auto& e) { return e.first == name; });
  // Putting "a" and then "b" under one name leaves a single entry holding "b", in its original
  // position.
  if (it != intent.extras.end()) it->second = std::move(value);
  else intent.extras.emplace_back(name, std::move(value));
}

}  // namespace

std::unique_ptr<JavaClassModel> MakeIntentClass() {
  auto cls = std::make_unique<JavaClassModel>();
  cls->name = intent::kClassName;
  cls->constructible = true;
  cls->staticStrings = {
      {"ACTION_SEND", intent::kActionSend},   {"ACTION_CHOOSER", intent::kActionChooser},
      {"EXTRA_SUBJECT", intent::kExtraSubject}, {"EXTRA_TITLE", intent::kExtraTitle},
      {"EXTRA_TEXT", intent::kExtraText},     {"EXTRA_INTENT", intent::kExtraIntent},
  };
  cls->methods["setAction"] = {true, [](const JavaObject& self, const JavaArgs& args) -> std::optional<JavaValue> {
    ExpectArgs("android.content.Intent.setAction(String)", args, {ArgKind::Text});
    JavaAccess::Instance(self).intent.action = TextArg(args, 0);
    return JavaValue(self);
  }};
  cls->methods["setType"] = {true, [](const JavaObject& self, const JavaArgs& args) -> std::optional<JavaValue> {
    ExpectArgs("android.content.Intent.setType(String)", args, {ArgKind::Text});
    JavaAccess::Instance(self).intent.type = TextArg(args, 0);
    return JavaValue(self);
  }};
  cls->methods["putExtra"] = {true, [](const JavaObject& self, const JavaArgs& args) -> std::optional<JavaValue> {
    ExpectArgs("android.content.Intent.putExtra(String, String)", args, {ArgKind::Text, ArgKind::Text});
    PutExtra(JavaAccess::Instance(self).intent, TextArg(args, 0), TextArg(args, 1));
    return JavaValue(self);
  }};
  // The handler keeps this raw pointer, so the model must outlive it. Moving the unique_ptr leaves
  // the address unchanged.
  const JavaClassModel* self = cls.get();
  cls->staticMethods["createChooser"] = {true, [self](const JavaArgs& args) -> std::optional<JavaValue> {
    constexpr const char* signature = "android.content.Intent.createChooser(Intent, String)";
    ExpectArgs(signature, args, {ArgKind::Object, ArgKind::Text});
    const JavaObject& target = ObjectArg(signature, args, 0, intent::kClassName);
    JavaObject chooser = JavaAccess::Make(*self);
    IntentData& data = JavaAccess::Instance(chooser).intent;
    data.action = intent::kActionChooser;
    // The target goes in whole as an object, so its action and title stay apart from the chooser's
    // own.
    PutExtra(data, intent::kExtraIntent, target);
    PutExtra(data, intent::kExtraTitle, TextArg(args, 1));
    return JavaValue(chooser);
  }};
  return cls;
}

const std::string* FindTextExtra(const IntentData& intent, std::string_view name) {
  for (const auto& [key, value] : intent.extras) {
    // Gives null when the name exists but holds an object. The result points into the intent, so
    // use it before the extras change.
    if (key == name) return std::get_if<std::string>(&value);
  }
  return nullptr;
}

const JavaObject* FindObjectExtra(const IntentData& intent, std::string_view name) {
  for (const auto& [key, value] : intent.extras) {
    if (key == name) return std::get_if<JavaObject>(&value);
  }
  return nullptr;
}

}  // namespace bw::android::detail
