// Clipboard: the SDL call, guarded so it is never made before SDL video is up.
// Depends on Clipboard.h and SDL2.
#include "platform/android/Clipboard.h"

#include <SDL.h>

namespace bw::android {

bool CopyToSystemClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace bw::android
