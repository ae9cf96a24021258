// StartupPhases: the marks' clock and output. Depends on: StartupPhases.h.
#include "platform/engine/StartupPhases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bw {

void MarkStartupPhase(const char* phase) {
#ifdef __EMSCRIPTEN__
  // In the browser every mark also lands on the page's performance timeline ("bw:NAME"), where
  // a benchmark reads it beside the page's own marks and the fetches; a mark costs microseconds.
  // clang-format off
  EM_ASM({ if (typeof performance !== 'undefined' && performance.mark) performance.mark('bw:' + UTF8ToString($0)); }, phase);
  // clang-format on
#endif
  static const bool on = std::getenv("BW_STARTUP_PHASES") != nullptr;
  if (!on) return;
  // Wall-clock time, as the first-frame report uses, so a launcher can measure from before exec.
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  std::printf("startup phase %s at unix ns %lld\n", phase, ns);
}

}  // namespace bw
