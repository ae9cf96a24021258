// Readable type names: a reader for plain (nested) class names, the runtime's demangler for
// the rest outside the browser.
// Depends on: TypeName.h; <cxxabi.h> on the desktop.
#include "platform/engine/TypeName.h"

#include <cstdlib>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <cxxabi.h>
#endif

namespace bw {
namespace {

// Reads "<length><identifier>" at s[i]; false when there is none.
bool ReadSourceName(const std::string& s, size_t& i, std::string& out) {
  if (i >= s.size() || s[i] < '1' || s[i] > '9') return false;
  size_t len = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    len = len * 10 + static_cast<size_t>(s[i] - '0');
    if (len > s.size()) return false;
    ++i;
  }
  if (len > s.size() - i) return false;
  std::string id = s.substr(i, len);
  i += len;
  out = id == "_GLOBAL__N_1" ? "(anonymous namespace)" : id;
  return true;
}

// "3Foo" or "N<name>+E", with nothing after it; empty when the name is anything else.
std::string ReadPlainName(const std::string& s) {
  size_t i = 0;
  std::string part;
  if (!s.empty() && s[0] == 'N') {
    i = 1;
    std::string out;
    while (i < s.size() && s[i] != 'E') {
      if (!ReadSourceName(s, i, part)) return {};
      out += out.empty() ? part : "::" + part;
    }
    if (i + 1 != s.size() || out.empty()) return {};
    return out;
  }
  if (!ReadSourceName(s, i, part) || i != s.size()) return {};
  return part;
}

}  // namespace

std::string ReadableTypeName(const char* mangled) {
  if (!mangled) return {};
  std::string plain = ReadPlainName(mangled);
  if (!plain.empty()) return plain;
#ifndef __EMSCRIPTEN__
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string n = (status == 0 && d) ? d : mangled;
  std::free(d);
  return n;
#else
  return mangled;
#endif
}

}  // namespace bw
