// StartupPhases: the marks' clock and output. Depends on: StartupPhases.h.
#include "platform/engine/StartupPhases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bw {

void MarkStartupPhase(const char* phase) {
  static const bool on = std::getenv("BW_STARTUP_PHASES") != nullptr;
  if (!on) return;
  // Wall-clock time, as the first-frame report uses, so a launcher can measure from before exec.
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  std::printf("startup phase %s at unix ns %lld\n", phase, ns);
}

}  // namespace bw
