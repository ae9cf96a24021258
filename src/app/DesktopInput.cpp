// DesktopInput: SDL events into InputState. Depends on: SDL2, engine Input.
#include "app/DesktopInput.h"

#include <SDL.h>

#include <algorithm>

namespace bw {

namespace {

// Scales each axis by drawable size over window size: in a 1280-wide window with a 2560-wide
// drawable, x 100 becomes 200. The lower bound of 1 keeps a zero window size from dividing by
// zero.
glm::vec2 ToPixels(const DesktopScreen& s, float wx, float wy) {
  return {wx * static_cast<float>(s.drawableSize.x) / static_cast<float>(std::max(1, s.windowSize.x)),
          wy * static_cast<float>(s.drawableSize.y) / static_cast<float>(std::max(1, s.windowSize.y))};
}

void ApplyFinger(const SDL_TouchFingerEvent& f, Uint32 type, const DesktopScreen& s, InputState& in,
                 std::vector<DesktopEvent>& out) {
  const float x = f.x * static_cast<float>(s.drawableSize.x), y = f.y * static_cast<float>(s.drawableSize.y);
  const auto id = static_cast<std::int64_t>(f.fingerId);
  auto it = std::find_if(in.touches.begin(), in.touches.end(), [&](const TouchPoint& t) { return t.id == id; });
  if (type == SDL_FINGERDOWN || it == in.touches.end()) {
    TouchPoint t;
    t.id = id;
    t.x = x;
    t.y = y;
    t.began = true;
    in.touches.push_back(t);
    // The push may have moved the vector's storage, so the iterator is taken afresh before the
    // code below writes through it.
    it = in.touches.end() - 1;
    out.push_back({DesktopEvent::Kind::TouchDown, {}, {x, y}, id});
  }
  // The step is added before the stored position is overwritten, so several motions in one poll
  // sum up: 10 to 14 to 20 gives 4 + 6 = 10. A finger just added contributes zero.
  it->dx += x - it->x;
  it->dy += y - it->y;
  it->x = x;
  it->y = y;
  if (type == SDL_FINGERUP) {
    // The lifted touch is only flagged here, so it is still in the list when Poll returns.
    it->ended = true;
    out.push_back({DesktopEvent::Kind::TouchUp, {}, {x, y}, id});
  }
}

}  // namespace

void ApplyDesktopEvent(const SDL_Event& ev, const DesktopScreen& screen, InputState& in, std::vector<DesktopEvent>& out) {
  using K = DesktopEvent::Kind;
  switch (ev.type) {
    case SDL_QUIT:
      out.push_back({K::Quit, {}, {}});
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({K::FocusLost, {}, {}});
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({K::FocusGained, {}, {}});
      break;
    case SDL_KEYDOWN: {
      // Auto-repeat of a held key must not count as a new press or send another KeyDown.
      if (ev.key.repeat) break;
      const std::string key = SDL_GetKeyName(ev.key.keysym.sym);
      in.held.insert(key);
      in.pressed.insert(key);
      out.push_back({K::KeyDown, key, {}});
      break;
    }
    case SDL_KEYUP:
      // Only the held state ends; the entry in `pressed` stays, so a tap that goes down and up
      // within one poll is still seen.
      in.held.erase(SDL_GetKeyName(ev.key.keysym.sym));
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 p = ToPixels(screen, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      in.pointerX = p.x;
      in.pointerY = p.y;
      // Motion adds up over the events of a poll and stays in SDL's units; only the position goes
      // through ToPixels.
      in.mouseDX += static_cast<float>(ev.motion.xrel);
      in.mouseDY += static_cast<float>(ev.motion.yrel);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      const MouseButton b = ev.button.button == SDL_BUTTON_LEFT     ? MouseButton::Left
                            : ev.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                    : MouseButton::Right;
      const auto i = static_cast<std::size_t>(b);
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      in.mouseHeld[i] = down;
      // A release leaves this flag set, so a click shorter than a frame is not lost.
      if (down) in.mousePressed[i] = true;
      if (b == MouseButton::Left)
        out.push_back({down ? K::MouseDown : K::MouseUp, {},
                       ToPixels(screen, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ApplyFinger(ev.tfinger, ev.type, screen, in, out);
      break;
    default:
      break;
  }
}

DesktopInput::DesktopInput() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

DesktopInput::~DesktopInput() {
  // SDL itself is asked, as no InputState is at hand here.
  if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

std::vector<DesktopEvent> DesktopInput::Poll(InputState& in, const DesktopScreen& screen) {
  // The new frame begins before the queue is drained, so what the events add belongs to it.
  in.BeginFrame();
  in.screenWidth = screen.drawableSize.x;
  in.screenHeight = screen.drawableSize.y;
  std::vector<DesktopEvent> out;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) ApplyDesktopEvent(ev, screen, in, out);
  return out;
}

void DesktopInput::SetCaptured(InputState& in, bool captured) {
  // Repeating the current state must not reach the reset below, which would discard motion already
  // gathered by Poll.
  if (captured == in.mouseCaptured) return;
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  in.mouseCaptured = captured;
  in.mouseDX = in.mouseDY = 0;  // the jump of taking the pointer is no look
}

bool DesktopInput::HasFocus(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

}  // namespace bw
