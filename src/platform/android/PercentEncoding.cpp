// PercentEncoding: byte-wise RFC 3986 encoding. Depends on PercentEncoding.h.
#include "platform/android/PercentEncoding.h"

namespace bw::android {

namespace {
// Encodes text byte by byte, copying the bytes Unreserved accepts and writing the others as a
// percent sign and two hex digits.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Without the cast, a byte above 0x7F could be negative where char is signed, and the shift
    // would index before kHex. Byte 0xC3 gives 12 and 3, so "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace bw::android
