// The guard's log line. Depends on: Log.
#include "platform/engine/Guard.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace bw::detail {

void LogGuardFault(std::string_view op, std::string_view what) {
  std::string line;
  line.reserve(op.size() + what.size() + 2);
  line.append(op).append(": ").append(what);
  DebugWrite(line);
}

}  // namespace bw::detail
