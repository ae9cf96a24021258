// The debug log: plain lines of text, kept in memory for scripted runs and echoed to a sink.
// Depends on: the standard library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class DebugLog {
 public:
  // Appends one line. Lines are kept (bounded) so scripted runs can look for a text.
  void Write(std::string_view line);

  // True when any kept line contains `text`.
  bool Contains(std::string_view text) const;

  const std::vector<std::string>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  // Where lines go besides memory (stderr by default; tests may silence it).
  void SetSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

 private:
  static constexpr size_t kMaxKept = 20000;
  std::vector<std::string> lines_;
  std::function<void(std::string_view)> sink_;
};

// The log of the current engine (a process-wide fallback when none runs).
DebugLog& Log();

// Writes one line to the current debug log.
void DebugWrite(std::string_view line);

}  // namespace bw
