// MailtoLink: the mailto: address that opens a new e-mail with a subject and a body and no
// recipient, both percent-encoded so any text survives. Depends on PercentEncoding.h.
#pragma once

#include <string>
#include <string_view>

namespace bw::android {

// "mailto:?subject=<encoded subject>&body=<encoded body>"
std::string MailtoLink(std::string_view subject, std::string_view body);

}  // namespace bw::android
