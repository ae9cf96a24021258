// The debug log. Depends on: Engine (to find the current log).
#include "platform/engine/Log.h"

#include <cstdio>

#include "platform/engine/Engine.h"

namespace bw {

void DebugLog::Write(std::string_view line) {
  // At 20000 kept lines the oldest 10000 go at once, so about one write in 10000 pays for the
  // shift.
  if (lines_.size() >= kMaxKept) lines_.erase(lines_.begin(), lines_.begin() + kMaxKept / 2);
  lines_.emplace_back(line);
  if (sink_) {
    sink_(line);
  } else {
    // The view need not end in a null, so its length bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

bool DebugLog::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

DebugLog& Log() {
  // Looked up on each call; lines written while no engine is current stay in the fallback.
  if (Engine* e = Engine::CurrentOrNull()) return e->log();
  static DebugLog fallback;
  return fallback;
}

void DebugWrite(std::string_view line) { Log().Write(line); }

}  // namespace bw
