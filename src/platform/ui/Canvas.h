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
  // The arrangement for upright windows (taller than wide) is authored for this resolution;
  // 0 lays an upright window out like a wide one. UiRects with `portrait` set take their
  // portrait anchors and offsets there.
  float portraitReferenceWidth = 0.0f;
  float portraitReferenceHeight = 0.0f;
  // No button is laid out smaller than this, in density-independent pixels (a thumb: about
  // 7 mm, 44 px at 160 dpi; the layout multiplies it by the display's density): a smaller one
  // grows about its centre. 0 turns the rule off.
  float minControlSize = 44.0f;

  // Whether a window of `width` x `height` pixels uses the upright arrangement.
  bool PortraitAt(int width, int height) const {
    return height > width && portraitReferenceWidth > 0.0f && portraitReferenceHeight > 0.0f;
  }
  // Reference pixels to window pixels for that window: the reference fits inside it.
  float ScaleAt(int width, int height) const;
};

}  // namespace bw
