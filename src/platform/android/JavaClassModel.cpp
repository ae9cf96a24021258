// JavaClassModel: object creation and argument checks for the modelled classes.
// Depends on JavaClassModel.h.
#include "platform/android/JavaClassModel.h"

#include <string>

namespace bw::android::detail {

namespace {
// Creates instances tied to their class model and checks the loosely typed arguments that method
// bodies receive. A body calls ExpectArgs first, which settles count and kinds, and then reads
// single arguments with TextArg or ObjectArg.
const char* KindName(ArgKind kind) { return kind == ArgKind::Text ? "String" : "an object"; }
}  // namespace

JavaObject JavaAccess::Make(const JavaClassModel& cls) {
  auto instance = std::make_shared<JavaInstance>();
  // The instance does not own its model, so the model must outlive every handle to the instance.
  instance->cls = &cls;
  return JavaObject(std::move(instance));
}

void ExpectArgs(std::string_view signature, const JavaArgs& args, std::initializer_list<ArgKind> kinds) {
  // The count is compared first, so args[i] in the loop below stays in range.
  if (args.size() != kinds.size()) {
    throw JavaException("java.lang.IllegalArgumentException",
                        std::string(signature) + " takes " + std::to_string(kinds.size()) +
                            " argument(s), got " + std::to_string(args.size()));
  }
  std::size_t i = 0;
  for (const ArgKind kind : kinds) {
    const bool isText = std::holds_alternative<std::string>(args[i]);
    // Text given where Object is wanted compares true with false and throws; index 0 is reported
    // as argument 1.
    if (isText != (kind == ArgKind::Text)) {
      throw JavaException("java.lang.IllegalArgumentException",
                          std::string(signature) + ": argument " + std::to_string(i + 1) + " must be " +
                              KindName(kind) + ", got " + (isText ? "String" : "an object"));
    }
    ++i;
  }
}

const std::string& TextArg(const JavaArgs& args, std::size_t index) { return std::get<std::string>(args.at(index)); }

const JavaObject& ObjectArg(std::string_view signature, const JavaArgs& args, std::size_t index,
                            std::string_view className) {
  const JavaObject& object = std::get<JavaObject>(args.at(index));
  // Names must match exactly; there is no notion of a subclass.
  if (object.ClassName() != className) {
    throw JavaException("java.lang.IllegalArgumentException",
                        std::string(signature) + ": argument " + std::to_string(index + 1) + " must be " +
                            std::string(className) + ", got " + object.ClassName());
  }
  return object;
}

}  // namespace bw::android::detail
