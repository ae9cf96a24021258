// The services a phone or desktop offers the game: audio pause, keeping the screen awake,
// quitting, opening a web address, internet reachability and the system's share sheet.
//
// The desktop's own (app/DesktopHooks) uses SDL and the network interfaces; RecordingHooks is
// the override for tests and scripted runs: it records every request and answers reachability
// as told.
// Depends on: the standard library.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bw {

class PlatformHooks {
 public:
  virtual ~PlatformHooks() = default;
  virtual void SetAudioPaused(bool paused) = 0;
  virtual void SetScreenNeverSleeps(bool never) = 0;
  virtual void Quit() = 0;
  virtual void OpenURL(const std::string& url) = 0;
  virtual bool InternetReachable() = 0;
  // Hands a text share to the system's own share sheet; false when there is none and the
  // game's chooser should be shown instead (the desktop has none).
  virtual bool ShareText(const std::string& subject, const std::string& text) {
    (void)subject;
    (void)text;
    return false;
  }

  // Audio registers here to hear pause requests; the engine never depends on audio itself.
  std::function<void(bool)> onAudioPause;
  // The engine registers here to end its loop.
  std::function<void()> onQuit;
};

class RecordingHooks : public PlatformHooks {
 public:
  void SetAudioPaused(bool paused) override;
  void SetScreenNeverSleeps(bool never) override { screenNeverSleeps = never; }
  void Quit() override;
  void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
  bool InternetReachable() override { return online; }

  bool online = true;
  bool audioPaused = false;
  bool screenNeverSleeps = false;
  bool quitRequested = false;
  std::vector<std::string> openedUrls;
};

}  // namespace bw
