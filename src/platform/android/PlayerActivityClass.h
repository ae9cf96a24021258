// PlayerActivityClass: the model of com.brackwold.engine.PlayerActivity, the game's one
// activity: the static field currentActivity and startActivity(intent). Started with a chooser
// intent, it opens the desktop share chooser (ShareChooser.h); any other intent has no
// activity to handle it on the desktop. Internal to the bridge. Depends on JavaClassModel.h.
#pragma once

#include <memory>

#include "platform/android/JavaClassModel.h"

namespace bw::android::detail {

inline constexpr const char* kPlayerActivityClass = "com.brackwold.engine.PlayerActivity";

std::unique_ptr<JavaClassModel> MakePlayerActivityClass();

}  // namespace bw::android::detail
