// The share control, written step by step against the Android bridge in the order the share
// request is built on a phone. Depends on: engine, platform/android, BuildSettings.h.
#include "menu/ShareBtn.h"

#include "BuildSettings.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void ShareBtn::Register(TypeRegistry& r) {
  r.Add<ShareBtn>("ShareBtn")
      .Op("OnAndroidTextSharingClick", &ShareBtn::OnAndroidTextSharingClick)
      .Op("ShareAndroidText", &ShareBtn::ShareAndroidText);
}

void ShareBtn::OnCreate() {
  subject = "Brackwold";
  // The same address the rating link opens.
  body = build::kStoreUrl;
}

void ShareBtn::OnAndroidTextSharingClick() { StartRoutine(ShareAndroidText()); }

Routine ShareBtn::ShareAndroidText() {
  using android::JavaClass;
  using android::JavaObject;
  co_await EndOfFrame{};
  JavaClass intentClass("android.content.Intent");
  JavaObject intentObject("android.content.Intent");
  // The constants are the platform's own, read afresh on every share.
  intentObject.CallObject("setAction", {intentClass.GetStaticString("ACTION_SEND")});
  intentObject.CallObject("setType", {std::string("text/plain")});
  intentObject.CallObject("putExtra", {intentClass.GetStaticString("EXTRA_SUBJECT"), subject});
  intentObject.CallObject("putExtra", {intentClass.GetStaticString("EXTRA_TITLE"), std::string("TITLE")});
  intentObject.CallObject("putExtra", {intentClass.GetStaticString("EXTRA_TEXT"), body});
  JavaClass playerClass(kPlayerActivityClass);
  JavaObject currentActivity = playerClass.GetStaticObject("currentActivity");
  JavaObject chooser = intentClass.CallStaticObject("createChooser", {intentObject, std::string("Share Via")});
  currentActivity.CallVoid("startActivity", {chooser});
}

}  // namespace bw
