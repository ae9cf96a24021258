// ErrorPanel: a fault the player must answer, drawn above everything (adverts and notices
// included) with its reason and one button per way out ("Back to menu", "Quit"). Unlike a
// notice it does not go away by itself, and while it shows the game under it takes no input.
// Process-wide like Notices; main thread only. The app decides what is shown and what each
// choice does; the renderer draws it and routes clicks to Choose.
// Depends on: the standard library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct ErrorChoice {
  std::string label;
  std::function<void()> action;
};

class ErrorPanel {
 public:
  // Shows the panel, replacing one already shown.
  static void Show(std::string title, std::string message, std::vector<ErrorChoice> choices);
  static void Hide();
  static bool Shown();
  static const std::string& Title();
  static const std::string& Message();
  static std::vector<std::string> Labels();
  // Hides the panel and runs the choice with this label (which may show the panel again).
  // False when no such choice is shown.
  static bool Choose(std::string_view label);
  static void ResetForTesting() { Hide(); }
};

}  // namespace bw
