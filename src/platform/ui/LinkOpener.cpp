// Opening links with a notice. Depends on: Engine (Platform hooks), Notices.
#include "platform/ui/LinkOpener.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Notices.h"

namespace bw {

namespace {
constexpr const char* kChannel = "link";
constexpr double kSeconds = 2.5;
}  // namespace

bool OpenLink(std::string_view url) {
  if (!Platform().InternetReachable()) {
    Notices::Show(kChannel, "You are offline", kSeconds);
    return false;
  }
  Platform().OpenURL(std::string(url));
  Notices::Show(kChannel, "Opened in your browser", kSeconds);
  return true;
}

}  // namespace bw
