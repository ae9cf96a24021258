// JsonString: text as a quoted JSON string. Event names come from game code and may hold
// quotes, backslashes, control characters or broken UTF-8; every line written must still parse.
// Depends on the standard library only.
#pragma once

#include <string>
#include <string_view>

namespace bw::analytics {

// Returns the text in double quotes with '"', '\\' and control characters escaped. Valid
// UTF-8 passes through unchanged; each byte that is not part of a valid UTF-8 sequence becomes
// \ufffd, the replacement character, so the result is always valid JSON.
std::string JsonQuote(std::string_view text);

}  // namespace bw::analytics
