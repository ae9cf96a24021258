// Button: a UI control that calls an operation bound by name in the scene when pressed.
// Pressing works only while the button's object is active in the hierarchy and interactable.
// Depends on: engine Component, TypeRegistry (CallBinding).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

#include <string>

namespace bw {

class Button : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Calls the bound operation; returns false when the button cannot be pressed now. A fault in
  // the bound operation is logged, never thrown.
  bool Press();
  bool pressedLook() const { return pressedFrames_ > 0; }
  void OnUpdate() override;

  CallBinding onClick;
  bool interactable = true;
  Vec3 color{0.13f, 0.40f, 0.22f};
  Vec3 pressedColor{0.1f, 0.3f, 0.15f};
  Vec3 disabledColor{0.35f, 0.35f, 0.35f};
  // A key that presses the button from the keyboard ("Escape", "Return"; SDL key names), empty
  // for none. The window presses the topmost active button bound to a key.
  std::string hotkey;

 private:
  int pressedFrames_ = 0;
};

// Calls `binding` now: the newest component of the bound type on the target object.
// Throws when the target or the component is gone.
void CallBound(const CallBinding& binding);

}  // namespace bw
