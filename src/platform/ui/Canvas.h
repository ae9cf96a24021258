// Canvas: the root of a UI tree. In overlay mode it draws over everything; in camera mode it is
// drawn by `camera` at `planeDistance`, so 3D models in front of that camera (the menu's gun
// models) appear in front of the panel.
// Depends on: engine Component, Ref.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

enum class CanvasMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  static void Register(TypeRegistry& r);

  CanvasMode renderMode = CanvasMode::ScreenSpaceOverlay;
  ObjectRef camera;
  float planeDistance = 10.0f;
  int32_t sortOrder = 0;
  // Layout is authored for this resolution and scaled to the window.
  float referenceWidth = 1280.0f;
  float referenceHeight = 720.0f;
  // No button is laid out smaller than this, in window pixels (a thumb: about 7 mm, 44 px at
  // 160 dpi): a smaller one grows about its centre. 0 turns the rule off.
  float minControlSize = 44.0f;
};

}  // namespace bw
