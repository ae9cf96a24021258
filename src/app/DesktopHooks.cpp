// DesktopHooks: SDL and the network interfaces. Depends on: SDL2, POSIX getifaddrs (not in
// the browser build, where the page's own hooks answer).
#include "app/DesktopHooks.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace bw {

void DesktopHooks::SetAudioPaused(bool paused) {
  if (onAudioPause) onAudioPause(paused);
}

void DesktopHooks::SetScreenNeverSleeps(bool never) {
  if (never) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void DesktopHooks::Quit() {
  if (onQuit) onQuit();
}

void DesktopHooks::OpenURL(const std::string& url) {
  // SDL hands the address to the desktop's opener directly; nothing goes through a shell.
  SDL_OpenURL(url.c_str());
}

bool DesktopHooks::InternetReachable() {
#ifdef __EMSCRIPTEN__
  return true;  // a page has no interfaces to look at; the page's hooks ask the browser
#else
  // Reachable means some interface other than loopback is up and has an address, which is the
  // same question a phone answers with "mobile data or local network".
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) up = true;
  }
  freeifaddrs(list);
  return up;
#endif
}

}  // namespace bw
