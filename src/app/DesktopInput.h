// DesktopInput: the desktop's SDL events into the engine's InputState, and nothing else. Keys
// held and pressed, mouse motion and buttons (in drawable pixels, so high-DPI screens match
// what is drawn), fingers (SDL's 0..1 coordinates to pixels, top-left origin) and relative
// mouse mode. What the app must act on besides the input state (quitting, focus, presses that
// may hit a button or an overlay) comes back as a list of events in the order they happened.
// Depends on: SDL2 events, engine Input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Input.h"

struct SDL_Window;
union SDL_Event;

namespace bw {

struct DesktopEvent {
  enum class Kind { Quit, FocusLost, FocusGained, KeyDown, MouseDown, MouseUp, TouchDown, TouchUp };
  Kind kind = Kind::Quit;
  std::string key;   // KeyDown: SDL's key name
  glm::vec2 at{0};   // the mouse's (left button) and fingers' events: drawable pixels, top-left origin
  std::int64_t finger = -1;  // TouchDown and TouchUp: which finger
};

// The sizes that turn window coordinates into drawable pixels.
struct DesktopScreen {
  glm::ivec2 windowSize{1280, 720};
  glm::ivec2 drawableSize{1280, 720};
};

// Applies one event to `in`; appends to `out` what the app must act on. A finger first seen
// in a motion or lift (its down went to another window) counts as put down there. Mouse events
// that SDL made up from touches are ignored, as the fingers report themselves.
void ApplyDesktopEvent(const SDL_Event& ev, const DesktopScreen& screen, InputState& in, std::vector<DesktopEvent>& out);

class DesktopInput {
 public:
  // Asks SDL to keep mouse and touch apart (no made-up events either way).
  DesktopInput();
  // Releases the mouse if it is still captured.
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Starts a new input frame on `in` and drains SDL's queue into it.
  std::vector<DesktopEvent> Poll(InputState& in, const DesktopScreen& screen);
  // Captures the mouse for looking (relative mode) or frees it; `in.mouseCaptured` follows,
  // and the jump of taking the pointer is not counted as motion.
  void SetCaptured(InputState& in, bool captured);
  // True while `window` has the keyboard focus.
  static bool HasFocus(SDL_Window* window);
};

}  // namespace bw
