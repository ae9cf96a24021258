// Notices: short messages to the player that any code may post ("Copied", "You are offline",
// "Progress could not be saved: disk full"), drawn by the renderer at the bottom centre of the
// screen above everything else, adverts included. Each message sits on a channel: posting again
// on a channel replaces its message instead of stacking a second one.
// Process-wide and thread-safe, so code with no engine at hand (platform services, SDK threads)
// can post. The clock is the app's unscaled time, fed once a frame by AdvanceClock, so pausing
// the game (time scale 0) does not freeze a transient notice on screen.
// Depends on: the standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct Notice {
  std::string channel;
  std::string text;
  bool sticky = false;
  double expires = 0.0;  // clock time the transient notice goes away; unused when sticky
};

class Notices {
 public:
  // Shows `text` on `channel` for `seconds` of unscaled time (at least one frame).
  static void Show(std::string_view channel, std::string_view text, double seconds);
  // Shows `text` on `channel` until the channel is cleared or posted to again.
  static void ShowSticky(std::string_view channel, std::string_view text);
  static void Clear(std::string_view channel);
  static void ClearAll();
  // Sets the clock to `unscaledSeconds` (the app's unscaled time) and drops expired notices.
  static void AdvanceClock(double unscaledSeconds);
  // What is on screen now, oldest post first.
  static std::vector<Notice> Visible();
  // The text on `channel`, or empty when it shows nothing.
  static std::string TextOn(std::string_view channel);
  // Forgets every notice and resets the clock to 0 (a fresh run, or a test).
  static void ResetForTesting();
};

}  // namespace bw
