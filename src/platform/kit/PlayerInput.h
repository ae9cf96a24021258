// PlayerInput: what the player asks of the kit this frame. The desktop and touch controls fill
// it before the kit's components update (scripted runs and tests fill it directly). Movement is
// held state; look deltas and presses are taken by the component that acts on them, so each
// press acts once. The kit keeps one input for the whole app, as there is one player.
// Depends on: the standard library only.
#pragma once

namespace bw::kit {

struct PlayerInput {
  float moveX = 0;   // strafe, -1 (left) .. 1 (right)
  float moveY = 0;   // walk, -1 (back) .. 1 (forward)
  float lookDX = 0;  // degrees to turn right since the last frame
  float lookDY = 0;  // degrees to look up since the last frame
  bool firePressed = false;
  bool zoomPressed = false;

  // Returns the press and clears it.
  bool TakeFire();
  bool TakeZoom();
  // Zeroes everything (a new level, a test).
  void Reset() { *this = PlayerInput{}; }

  static PlayerInput& Current();
};

}  // namespace bw::kit
