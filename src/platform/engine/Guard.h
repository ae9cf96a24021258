// The guard: the one place where a game operation catches a fault.
//
// Contract: Guard(op, body) runs body; if body throws anything, the rest of body is skipped,
// one debug-log line "<op>: <fault>" is written, and Guard returns normally. Whatever body did
// before the fault stays done. GuardedQuery answers true when its body faults, because a yes/no
// question whose answer could not be found is treated as "yes" by the game.
// Depends on: Log.
#pragma once

#include <exception>
#include <string_view>

namespace bw {

namespace detail {
void LogGuardFault(std::string_view op, std::string_view what);
}

template <class F>
void Guard(std::string_view op, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    detail::LogGuardFault(op, e.what());
  } catch (...) {
    detail::LogGuardFault(op, "unknown fault");
  }
}

template <class F>
bool GuardedQuery(std::string_view op, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    detail::LogGuardFault(op, e.what());
  } catch (...) {
    detail::LogGuardFault(op, "unknown fault");
  }
  return true;
}

}  // namespace bw
