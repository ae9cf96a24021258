// TouchControls: fingers into PlayerInput. Depends on: engine Input, ui, PlayerInput.
#include "platform/kit/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/PlayerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace bw::kit {

namespace {

// Touch coordinates come with a top-left origin; rectangles use bottom-left.
bool Inside(const std::optional<Rect>& r, const TouchPoint& t, int height) {
  return r && r->Contains(t.x, static_cast<float>(height) - t.y);
}

}  // namespace

void TouchControls::Register(TypeRegistry& r) {
  r.Add<TouchControls>("TouchControls")
      .Field("moveStick", &TouchControls::moveStick)
      .Field("knob", &TouchControls::knob)
      .Field("fireButton", &TouchControls::fireButton)
      .Field("zoomButton", &TouchControls::zoomButton)
      .Field("lookSpeed", &TouchControls::lookSpeed);
}

std::optional<Rect> TouchControls::ScreenRect(const SceneObject& object, int width, int height) {
  std::vector<const SceneObject*> chain;
  const Canvas* canvas = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if ((canvas = o->GetComponent<Canvas>())) break;
    chain.push_back(o);
  }
  if (!canvas) return std::nullopt;
  const float scale = canvas->ScaleAt(width, height);
  const bool upright = canvas->PortraitAt(width, height);
  Rect r{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (const auto* u = (*it)->GetComponent<UiRect>()) r = u->Resolve(r, scale, upright);
  return r;
}

void TouchControls::MoveKnob(float dx, float dy, float scale) {
  if (!knob.alive()) return;
  auto* u = knob->GetComponent<UiRect>();
  if (!u) return;
  // The knob keeps its size and moves its centre by the finger's offset, in reference pixels.
  const float halfW = (u->offsetMax.x - u->offsetMin.x) * 0.5f, halfH = (u->offsetMax.y - u->offsetMin.y) * 0.5f;
  const float cx = dx / scale, cy = dy / scale;
  u->offsetMin = {cx - halfW, cy - halfH, 0};
  u->offsetMax = {cx + halfW, cy + halfH, 0};
}

void TouchControls::OnUpdate() {
  InputState& in = InputState::Current();
  PlayerInput& out = PlayerInput::Current();
  const int w = in.screenWidth, h = in.screenHeight;
  auto rectOf = [&](const ObjectRef& ref) -> std::optional<Rect> {
    if (!ref.alive() || !ref->activeInHierarchy()) return std::nullopt;
    return ScreenRect(*ref, w, h);
  };
  const std::optional<Rect> stick = rectOf(moveStick), fire = rectOf(fireButton), zoom = rectOf(zoomButton);
  // Other buttons of the controls (pause) take their own touches; those never look around.
  // Only a new touch asks, so the search over the controls' components runs only then.
  std::vector<Rect> buttons;
  if (std::any_of(in.touches.begin(), in.touches.end(), [](const TouchPoint& t) { return t.began; }))
    for (Button* b : gameObject().GetComponentsInChildren<Button>())
      if (b->gameObject().activeInHierarchy())
        if (auto r = ScreenRect(b->gameObject(), w, h)) buttons.push_back(*r);
  // The knob moves only with a finger on the screen or one just gone.
  float scale = 1.0f;
  if (moveFinger_ || !in.touches.empty())
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
      if (const auto* c = o->GetComponent<Canvas>()) {
        scale = c->ScaleAt(w, h);
        break;
      }

  for (const TouchPoint& t : in.touches) {
    if (t.began) {
      if (Inside(stick, t, h) && !moveFinger_) {
        moveFinger_ = t.id;
      } else if (Inside(fire, t, h)) {
        out.firePressed = true;
      } else if (Inside(zoom, t, h)) {
        out.zoomPressed = true;
      } else if (!lookFinger_ && std::none_of(buttons.begin(), buttons.end(), [&](const Rect& r) {
                   return r.Contains(t.x, static_cast<float>(h) - t.y);
                 })) {
        lookFinger_ = t.id;
      }
    }
    if (moveFinger_ && *moveFinger_ == t.id && stick) {
      const float radius = std::max(1.0f, stick->w * 0.5f);
      float dx = (t.x - (stick->x + stick->w * 0.5f)) / radius;
      float dy = ((static_cast<float>(h) - t.y) - (stick->y + stick->h * 0.5f)) / radius;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len > 1.0f) {
        dx /= len;
        dy /= len;
      }
      out.moveX = t.ended ? 0.0f : dx;
      out.moveY = t.ended ? 0.0f : dy;
      MoveKnob(t.ended ? 0.0f : dx * radius * 0.6f, t.ended ? 0.0f : dy * radius * 0.6f, scale);
      if (t.ended) moveFinger_.reset();
    } else if (lookFinger_ && *lookFinger_ == t.id) {
      out.lookDX += t.dx * lookSpeed;
      out.lookDY -= t.dy * lookSpeed;
      if (t.ended) lookFinger_.reset();
    }
  }
  // A finger that vanished without an end report (the window lost focus) lets go too.
  auto present = [&](std::int64_t id) {
    return std::any_of(in.touches.begin(), in.touches.end(), [&](const TouchPoint& t) { return t.id == id; });
  };
  if (moveFinger_ && !present(*moveFinger_)) {
    moveFinger_.reset();
    out.moveX = out.moveY = 0.0f;
    MoveKnob(0, 0, scale);
  }
  if (lookFinger_ && !present(*lookFinger_)) lookFinger_.reset();
}

void TouchControls::OnDisable() {
  if (moveFinger_) {
    PlayerInput::Current().moveX = PlayerInput::Current().moveY = 0.0f;
    MoveKnob(0, 0, 1.0f);
  }
  moveFinger_.reset();
  lookFinger_.reset();
}

}  // namespace bw::kit
