// PercentEncoding: RFC 3986 percent-encoding for putting any text into a URL. Every byte but
// the unreserved characters (letters, digits, '-', '.', '_', '~') becomes %XX with upper-case
// hex, so UTF-8 text is encoded byte by byte. Depends on the standard library only.
#pragma once

#include <string>
#include <string_view>

namespace bw::android {

std::string PercentEncode(std::string_view text);

}  // namespace bw::android
