// ErrorPanel: one panel for the whole process. Depends on: ErrorPanel.h.
#include "platform/ui/ErrorPanel.h"

#include <utility>

namespace bw {

namespace {

struct PanelState {
  bool shown = false;
  std::string title;
  std::string message;
  std::vector<ErrorChoice> choices;
};

PanelState& State() {
  static PanelState state;
  return state;
}

}  // namespace

void ErrorPanel::Show(std::string title, std::string message, std::vector<ErrorChoice> choices) {
  PanelState& s = State();
  s.shown = true;
  s.title = std::move(title);
  s.message = std::move(message);
  s.choices = std::move(choices);
}

void ErrorPanel::Hide() { State() = PanelState{}; }

bool ErrorPanel::Shown() { return State().shown; }
const std::string& ErrorPanel::Title() { return State().title; }
const std::string& ErrorPanel::Message() { return State().message; }

std::vector<std::string> ErrorPanel::Labels() {
  std::vector<std::string> out;
  for (const ErrorChoice& c : State().choices) out.push_back(c.label);
  return out;
}

bool ErrorPanel::Choose(std::string_view label) {
  PanelState& s = State();
  if (!s.shown) return false;
  for (const ErrorChoice& c : s.choices)
    if (c.label == label) {
      // Taken out before it runs: the action may show the panel again (a second fault).
      std::function<void()> action = c.action;
      Hide();
      if (action) action();
      return true;
    }
  return false;
}

}  // namespace bw
