// PlayerControls: the desktop controls of the walking player. While its object is active it
// turns the window's raw input into the kit's PlayerInput: W A S D (or the arrow keys) walk,
// the mouse looks (adjustable sensitivity, optional inverted vertical look), the left button
// fires and the right button or the zoom key toggles the scope. Hiding its object (the
// gameplay scene's `controls`) takes the controls away, and the window frees the mouse.
// Depends on: engine Component and Input, PlayerInput.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace bw {
class TypeRegistry;
}

namespace bw::kit {

class PlayerControls : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  float sensitivity = 0.12f;  // degrees of turn per pixel of mouse motion
  bool invertY = false;
  std::string zoomKey = "Z";
  std::string fireKey = "F";

  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override { Uncount(); }

  // True while some enabled PlayerControls sits on an active object; the window captures the
  // mouse for looking only then.
  static bool WantsMouse();

 private:
  void Uncount();
  static int activeCount_;
  bool counted_ = false;
  bool keysMoved_ = false;
};

}  // namespace bw::kit
