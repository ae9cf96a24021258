// IntentNames: the names and constant values of android.content.Intent that sharing uses,
// exactly as Android defines them, so the model and the desktop chooser agree with a phone.
// Depends on nothing.
#pragma once

namespace bw::android::intent {

inline constexpr const char* kClassName = "android.content.Intent";

inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraTitle = "android.intent.extra.TITLE";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kExtraIntent = "android.intent.extra.INTENT";

}  // namespace bw::android::intent
