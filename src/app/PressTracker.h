// PressTracker: what each pointer (the mouse, or one finger) went down on, so that a control
// acts when the pointer that pressed it lifts again inside it, as phone buttons do: a finger
// that slides off before lifting cancels, and a link never opens under a finger still on the
// glass. The fire button and the stick are not routed here; the kit's touch controls read them
// the moment a finger lands.
// Depends on: engine Ref, ui Button, render ScreenOverlays (OverlayHit).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/engine/Ref.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/ui/Button.h"

namespace bw {

// The control under a point: an overlay's part (an advert, the share sheet, the error panel),
// or, when no overlay takes the point, a button of the game's UI (or nothing).
struct PressTarget {
  render::OverlayHit overlay;
  Ref<Button> button;

  bool Empty() const { return overlay.kind == render::OverlayHit::Kind::None && !button.get(); }
  bool SameAs(const PressTarget& other) const {
    return overlay.kind == other.overlay.kind && overlay.index == other.overlay.index && button.get() == other.button.get();
  }
};

class PressTracker {
 public:
  static constexpr std::int64_t kMouse = -1;  // the mouse's pointer id; fingers use their own

  // `pointer` went down over `target` (a second down of the same pointer replaces the first).
  void Down(std::int64_t pointer, PressTarget target);
  // `pointer` lifted over `now`: the control to act on, when it is the one the pointer went
  // down on and that is still there; nothing otherwise. The pointer is forgotten either way.
  std::optional<PressTarget> Up(std::int64_t pointer, const PressTarget& now);
  // Forgets every pointer (focus lost: the lifts may never come).
  void Clear() { down_.clear(); }

 private:
  std::unordered_map<std::int64_t, PressTarget> down_;
};

}  // namespace bw
