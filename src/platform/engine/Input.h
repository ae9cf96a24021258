// Input: the raw input of one frame as the window saw it: keys held and pressed, mouse motion and
// buttons, touches and the pointer. The desktop window fills it before each engine frame;
// control components read it. Scripted runs and tests write it directly. Key names are SDL's
// ("W", "Escape", "Return", "Space", "Left Shift", "F11").
// Depends on: the standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace bw {

enum class MouseButton { Left = 0, Middle = 1, Right = 2 };

// One finger on the screen, in window pixels with the origin at the top-left.
struct TouchPoint {
  std::int64_t id = 0;
  float x = 0, y = 0;
  float dx = 0, dy = 0;  // moved since the last frame
  bool began = false;    // put down this frame
  bool ended = false;    // lifted this frame (the last report of this finger)
};

struct InputState {
  std::set<std::string> held;      // keys down now
  std::set<std::string> pressed;   // keys that went down this frame
  float mouseDX = 0, mouseDY = 0;  // pixels moved this frame (right and down positive)
  std::array<bool, 3> mouseHeld{};
  std::array<bool, 3> mousePressed{};
  float pointerX = 0, pointerY = 0;  // window pixels, top-left origin
  bool mouseCaptured = false;        // relative mouse mode: the pointer is hidden and look is free
  std::vector<TouchPoint> touches;
  int screenWidth = 1280, screenHeight = 720;

  bool KeyHeld(const std::string& key) const { return held.count(key) > 0; }
  bool KeyPressed(const std::string& key) const { return pressed.count(key) > 0; }
  bool MouseHeld(MouseButton b) const { return mouseHeld[static_cast<std::size_t>(b)]; }
  bool MousePressed(MouseButton b) const { return mousePressed[static_cast<std::size_t>(b)]; }

  // Forgets what happened in the last frame; held keys and buttons stay held, lifted touches go.
  void BeginFrame() {
    pressed.clear();
    mouseDX = mouseDY = 0;
    mousePressed = {};
    touches.erase(std::remove_if(touches.begin(), touches.end(), [](const TouchPoint& t) { return t.ended; }),
                  touches.end());
    for (TouchPoint& t : touches) {
      t.began = false;
      t.dx = t.dy = 0;
    }
  }
  void Reset() { *this = InputState{}; }

  // The one input of the app (there is one window and one player).
  static InputState& Current() {
    static InputState state;
    return state;
  }
};

}  // namespace bw
