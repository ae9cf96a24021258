// Recording platform hooks. Depends on: nothing but PlatformHooks.
#include "platform/engine/PlatformHooks.h"

namespace bw {

void RecordingHooks::SetAudioPaused(bool paused) {
  audioPaused = paused;
  if (onAudioPause) onAudioPause(paused);
}

void RecordingHooks::Quit() {
  quitRequested = true;
  if (onQuit) onQuit();
}

}  // namespace bw
