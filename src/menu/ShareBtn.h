// ShareBtn: the share control. A press builds an Android "send text" intent with the game's name
// as subject and the store address as text, wraps it in the system chooser titled "Share Via"
// and starts it on the running activity, all through the Android bridge. Every press runs its
// own routine; nothing comes back to the game. There is no fault guard: on a platform without
// the Android classes the routine simply ends at the failing step.
// Depends on: engine, the Android bridge, BuildSettings.h.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace bw {

class TypeRegistry;

class ShareBtn : public Component {
 public:
  static void Register(TypeRegistry& r);
  // The class name of the engine's Android activity, whose static "currentActivity" is the
  // running activity.
  static constexpr const char* kPlayerActivityClass = "com.brackwold.engine.PlayerActivity";

  void OnCreate() override;
  void OnAndroidTextSharingClick();
  Routine ShareAndroidText();

  const std::string& subjectText() const { return subject; }
  const std::string& bodyText() const { return body; }

 private:
  // Fixed when the component is created, so a scene cannot change what is shared.
  std::string subject;
  std::string body;
};

}  // namespace bw
