// TouchControls: the on-screen controls of the walking player for touch screens. While its
// object is active: a finger put down on the move stick walks (the knob follows it), a finger
// put down on the fire or zoom button presses it, and any other finger on the open screen looks
// around by dragging. The stick and buttons are UI objects of the same canvas; their screen
// rectangles come from their UiRect chain, so the touch areas match what is drawn.
// Depends on: engine Component and Input, ui (Canvas, UiRect, Button), PlayerInput.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiRect.h"

namespace bw {
class TypeRegistry;
}

namespace bw::kit {

class TouchControls : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  ObjectRef moveStick;
  ObjectRef knob;
  ObjectRef fireButton;
  ObjectRef zoomButton;
  float lookSpeed = 0.25f;  // degrees per pixel of drag

  void OnUpdate() override;
  void OnDisable() override;

  // The window rectangle (bottom-left origin, as UiRect resolves) of a UI object, scaled like
  // its canvas for a window of width x height; nullopt when it has no canvas above it.
  static std::optional<Rect> ScreenRect(const SceneObject& object, int width, int height);

 private:
  void MoveKnob(float dx, float dy, float scale);
  std::optional<std::int64_t> moveFinger_;
  std::optional<std::int64_t> lookFinger_;
};

}  // namespace bw::kit
