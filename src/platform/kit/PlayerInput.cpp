// The one player input. Depends on: the standard library only.
#include "platform/kit/PlayerInput.h"

namespace bw::kit {

bool PlayerInput::TakeFire() {
  const bool p = firePressed;
  firePressed = false;
  return p;
}

bool PlayerInput::TakeZoom() {
  const bool p = zoomPressed;
  zoomPressed = false;
  return p;
}

PlayerInput& PlayerInput::Current() {
  static PlayerInput input;
  return input;
}

}  // namespace bw::kit
