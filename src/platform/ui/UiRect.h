// UiRect: where a UI element sits inside its parent's rectangle, by anchors (fractions of the
// parent, 0..1, x right and y up) and pixel offsets at the canvas's reference resolution.
// Depends on: engine Component, Math.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size, in pixels
  bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class UiRect : public Component {
 public:
  static void Register(TypeRegistry& r);

  // The rectangle inside `parent`, in the same pixel space; `portrait` picks the upright
  // arrangement where this element has one.
  Rect Resolve(const Rect& parent, float scale, bool portrait = false) const;

  // Only x and y are used.
  Vec3 anchorMin{0.0f, 0.0f, 0.0f};
  Vec3 anchorMax{1.0f, 1.0f, 0.0f};
  Vec3 offsetMin{0.0f};
  Vec3 offsetMax{0.0f};
  // Bands kept free at the top and bottom of the parent, in window pixels (not scaled with the
  // canvas): the room the phone's adverts take, so what this element holds stays clear of them
  // at every window size.
  float reserveTop = 0.0f;
  float reserveBottom = 0.0f;
  // The upright window's arrangement (see Canvas.portraitReferenceWidth), used when `portrait`
  // is set; the reserves hold in both.
  bool portrait = false;
  Vec3 portraitAnchorMin{0.0f, 0.0f, 0.0f};
  Vec3 portraitAnchorMax{1.0f, 1.0f, 0.0f};
  Vec3 portraitOffsetMin{0.0f};
  Vec3 portraitOffsetMax{0.0f};
};

}  // namespace bw
