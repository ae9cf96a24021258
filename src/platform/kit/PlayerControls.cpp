// PlayerControls: keyboard and mouse into PlayerInput. Depends on: engine Input, PlayerInput.
#include "platform/kit/PlayerControls.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/PlayerInput.h"

namespace bw::kit {

int PlayerControls::activeCount_ = 0;

void PlayerControls::Register(TypeRegistry& r) {
  r.Add<PlayerControls>("PlayerControls")
      .Field("sensitivity", &PlayerControls::sensitivity)
      .Field("invertY", &PlayerControls::invertY)
      .Field("zoomKey", &PlayerControls::zoomKey)
      .Field("fireKey", &PlayerControls::fireKey)
      .ClassWide(&PlayerControls::activeCount_);
}

bool PlayerControls::WantsMouse() { return activeCount_ > 0; }

void PlayerControls::OnUpdate() {
  if (!counted_) {
    counted_ = true;
    ++activeCount_;
  }
  const InputState& in = InputState::Current();
  PlayerInput& out = PlayerInput::Current();
  auto axis = [&](const char* plus, const char* plusAlt, const char* minus, const char* minusAlt) {
    float v = 0.0f;
    if (in.KeyHeld(plus) || in.KeyHeld(plusAlt)) v += 1.0f;
    if (in.KeyHeld(minus) || in.KeyHeld(minusAlt)) v -= 1.0f;
    return v;
  };
  // Keys write the walk only while held (and once more on release), so a touch stick on the
  // same controls keeps its say when the keyboard is idle.
  const float mx = axis("D", "Right", "A", "Left"), my = axis("W", "Up", "S", "Down");
  const bool moving = mx != 0.0f || my != 0.0f;
  if (moving || keysMoved_) {
    out.moveX = mx;
    out.moveY = my;
  }
  keysMoved_ = moving;
  // The mouse only looks while the window holds it; a free pointer is for the UI.
  if (in.mouseCaptured) {
    out.lookDX += in.mouseDX * sensitivity;
    out.lookDY += (invertY ? in.mouseDY : -in.mouseDY) * sensitivity;
  }
  if ((in.mouseCaptured && in.MousePressed(MouseButton::Left)) || (!fireKey.empty() && in.KeyPressed(fireKey)))
    out.firePressed = true;
  if ((in.mouseCaptured && in.MousePressed(MouseButton::Right)) || (!zoomKey.empty() && in.KeyPressed(zoomKey)))
    out.zoomPressed = true;
}

void PlayerControls::Uncount() {
  if (!counted_) return;
  counted_ = false;
  activeCount_ = std::max(0, activeCount_ - 1);
}

void PlayerControls::OnDisable() {
  Uncount();
  keysMoved_ = false;
  // Letting go of the controls stops the walk; a held key must not keep the player moving.
  PlayerInput::Current().moveX = PlayerInput::Current().moveY = 0.0f;
}

}  // namespace bw::kit
