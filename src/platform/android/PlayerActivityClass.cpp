// PlayerActivityClass: the activity model and the hand-off of chooser intents to the desktop
// chooser. Depends on PlayerActivityClass.h, IntentClass.h, IntentNames.h and ShareChooser.h.
#include "platform/android/PlayerActivityClass.h"

#include "platform/android/IntentClass.h"
#include "platform/android/IntentNames.h"
#include "platform/android/ShareChooser.h"

namespace bw::android::detail {

namespace {

// Turns a started chooser intent into a plain ChooserRecord and opens the desktop chooser with it.
// The startActivity body checks its argument, RecordOf unwraps the inner intent, and
// OpenShareChooser takes the result. An intent that is no chooser, or wraps no intent, throws
// before anything is recorded or shown. The title comes from the outer intent; action, type and
// extras come from the wrapped one, where object extras are dropped because a record holds texts.
ChooserRecord RecordOf(const JavaObject& chooser) {
  const IntentData& data = JavaAccess::Instance(chooser).intent;
  const JavaObject* target = data.action == intent::kActionChooser ? FindObjectExtra(data, intent::kExtraIntent) : nullptr;
  if (target == nullptr || target->ClassName() != intent::kClassName) {
    throw JavaException("android.content.ActivityNotFoundException",
                        "No Activity found to handle Intent { act=" + data.action +
                            " } (only chooser intents can be started on the desktop)");
  }
  const IntentData& wrapped = JavaAccess::Instance(*target).intent;
  ChooserRecord record;
  if (const std::string* title = FindTextExtra(data, intent::kExtraTitle)) record.title = *title;
  record.action = wrapped.action;
  record.type = wrapped.type;
  for (const auto& [name, value] : wrapped.extras) {
    if (const auto* text = std::get_if<std::string>(&value)) record.extras.emplace_back(name, *text);
  }
  return record;
}

}  // namespace

std::unique_ptr<JavaClassModel> MakePlayerActivityClass() {
  auto cls = std::make_unique<JavaClassModel>();
  cls->name = kPlayerActivityClass;
  cls->constructible = false;  // the system creates activities; the game reaches it by currentActivity
  // The instance stores the address of this model. That address survives the return because the
  // model lives on the heap and just its unique_ptr moves.
  const JavaObject current = JavaAccess::Make(*cls);
  // Each read copies the one captured handle, so handles from separate reads compare equal.
  cls->staticObjects["currentActivity"] = [current] { return current; };
  cls->methods["startActivity"] = {false, [](const JavaObject&, const JavaArgs& args) -> std::optional<JavaValue> {
    constexpr const char* signature = "com.brackwold.engine.PlayerActivity.startActivity(Intent)";
    ExpectArgs(signature, args, {ArgKind::Object});
    OpenShareChooser(RecordOf(ObjectArg(signature, args, 0, intent::kClassName)));
    return std::nullopt;
  }};
  return cls;
}

}  // namespace bw::android::detail
