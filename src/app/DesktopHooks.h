// DesktopHooks: the platform services of the Linux desktop: SDL's URL opener and screen saver
// switch, reachability from the network interfaces, quitting through the engine's loop, and the
// audio pause handed to whoever listens (the sound system).
// Depends on: engine PlatformHooks; SDL2 and POSIX getifaddrs in the .cpp.
#pragma once

#include "platform/engine/PlatformHooks.h"

namespace bw {

class DesktopHooks : public PlatformHooks {
 public:
  void SetAudioPaused(bool paused) override;
  void SetScreenNeverSleeps(bool never) override;
  void Quit() override;
  void OpenURL(const std::string& url) override;
  bool InternetReachable() override;
};

}  // namespace bw
