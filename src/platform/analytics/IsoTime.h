// IsoTime: a moment as ISO-8601 UTC text with milliseconds, e.g. "2024-03-09T17:05:42.318Z",
// the form analytics back ends sort and parse without help. Depends on the standard library.
#pragma once

#include <chrono>
#include <string>

namespace bw::analytics {

std::string FormatIsoUtc(std::chrono::system_clock::time_point time);

}  // namespace bw::analytics
