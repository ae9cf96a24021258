// Presses acted on at the lift. Depends on: PressTracker.h.
#include "app/PressTracker.h"

#include <utility>

namespace bw {

void PressTracker::Down(std::int64_t pointer, PressTarget target) { down_[pointer] = std::move(target); }

std::optional<PressTarget> PressTracker::Up(std::int64_t pointer, const PressTarget& now) {
  auto it = down_.find(pointer);
  if (it == down_.end()) return std::nullopt;
  PressTarget pressed = std::move(it->second);
  down_.erase(it);
  // A button freed or swapped since the press does not count as the same one.
  if (pressed.Empty() || !pressed.SameAs(now)) return std::nullopt;
  if (pressed.overlay.kind == render::OverlayHit::Kind::None && !pressed.button.get()) return std::nullopt;
  return pressed;
}

}  // namespace bw
