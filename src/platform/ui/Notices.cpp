// Notices: the process-wide list of messages on screen. Depends on: the standard library.
#include "platform/ui/Notices.h"

#include <algorithm>
#include <mutex>

namespace bw {

namespace {

struct State {
  std::mutex mutex;
  std::vector<Notice> notices;
  double now = 0.0;
};

State& Shared() {
  static State state;
  return state;
}

void Post(std::string_view channel, std::string_view text, bool sticky, double seconds) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // A replaced message moves to the end: it is the newest thing the player is told.
  std::erase_if(s.notices, [&](const Notice& n) { return n.channel == channel; });
  // NaN or a negative duration still shows the message for the frame it was posted in.
  const double shown = seconds > 0.0 ? seconds : 0.0;
  s.notices.push_back(Notice{std::string(channel), std::string(text), sticky, s.now + shown});
}

}  // namespace

void Notices::Show(std::string_view channel, std::string_view text, double seconds) {
  Post(channel, text, false, seconds);
}

void Notices::ShowSticky(std::string_view channel, std::string_view text) { Post(channel, text, true, 0.0); }

void Notices::Clear(std::string_view channel) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.notices, [&](const Notice& n) { return n.channel == channel; });
}

void Notices::ClearAll() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.notices.clear();
}

void Notices::AdvanceClock(double unscaledSeconds) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.now = std::max(s.now, unscaledSeconds);
  // A notice posted during a frame stays through that frame's drawing: it expires only once
  // the clock has moved strictly past its end.
  std::erase_if(s.notices, [&](const Notice& n) { return !n.sticky && n.expires < s.now; });
}

std::vector<Notice> Notices::Visible() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.notices;
}

std::string Notices::TextOn(std::string_view channel) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  for (const Notice& n : s.notices)
    if (n.channel == channel) return n.text;
  return {};
}

void Notices::ResetForTesting() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.notices.clear();
  s.now = 0.0;
}

}  // namespace bw
