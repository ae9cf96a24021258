// WebHooks: the platform hooks of the browser build. Each one asks the page (shell.js, through
// `BrackwoldPage`): links open in a new tab without a hold on the game's page, online state is
// the browser's own (navigator.onLine and its events), the screen stays on through the Screen
// Wake Lock where the browser has one, sharing goes to the browser's share sheet where there is
// one, and quitting leaves a note on the page since a tab cannot close itself.
// ReportScreensToPage tells the page which scene and panels are on screen and which notices
// are shown, so the page can time its first frames and the browser checks can see where a
// tap led and what the player was told.
// CopyTextInBrowser puts text on the browser's clipboard (SDL's own clipboard stays inside
// the page) and posts "Copied" on the share notice channel once the browser has taken it, or
// a notice that it could not.
// Only compiled for emscripten. Depends on: the engine; emscripten in the .cpp.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

#include "platform/engine/PlatformHooks.h"

namespace bw {

class Engine;

class WebHooks : public PlatformHooks {
 public:
  void SetAudioPaused(bool paused) override;
  void SetScreenNeverSleeps(bool never) override;
  void Quit() override;
  void OpenURL(const std::string& url) override;
  bool InternetReachable() override;
  bool ShareText(const std::string& subject, const std::string& text) override;
};

// Adds a render-phase system that reports the current scene and the active objects under its
// "Canvas" (paths like "MainPanel/SoundBar/Mute", three levels deep), and the notices'
// texts, to the page whenever they change.
void ReportScreensToPage(Engine& engine);

void CopyTextInBrowser(const std::string& text);

}  // namespace bw

#endif
