// MailtoLink: builds the address. Depends on MailtoLink.h and PercentEncoding.h.
#include "platform/android/MailtoLink.h"

#include "platform/android/PercentEncoding.h"

namespace bw::android {

std::string MailtoLink(std::string_view subject, std::string_view body) {
  return "mailto:?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

}  // namespace bw::android
