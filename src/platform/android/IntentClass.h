// IntentClass: the model of android.content.Intent: its constants, the no-argument
// constructor, setAction, setType and putExtra(name, text), each returning the intent itself,
// and the static createChooser(intent, title). Internal to the bridge. Depends on
// JavaClassModel.h.
#pragma once

#include <memory>

#include "platform/android/JavaClassModel.h"

namespace bw::android::detail {

std::unique_ptr<JavaClassModel> MakeIntentClass();

// The text extra of an intent, or nothing when absent or not a text.
const std::string* FindTextExtra(const IntentData& intent, std::string_view name);
// The object extra of an intent, or nothing when absent or not an object.
const JavaObject* FindObjectExtra(const IntentData& intent, std::string_view name);

}  // namespace bw::android::detail
