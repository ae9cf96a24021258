// WindowedApp: the game in a desktop window. It only wires the pieces together: GameView
// (window and drawing), DesktopInput (SDL events into the input state), SystemOverlays (adverts
// and the share sheet, which take clicks and keys first), the game's buttons and hotkeys, mouse
// capture while the player's controls are up, and audio::SoundSystem (the sound device; what
// sounds is up to the components). The per-frame work is Step(), so any loop can drive it: the
// desktop's own (Run), a browser's animation frames, or scripted runs (ScriptedFrame).
// Depends on: GameView, DesktopInput, SystemOverlays, Screenshots, audio SoundSystem, engine,
// kit PlayerControls and PlayerInput, ui Button, progress keys.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PressTracker.h"

namespace bw {

class Engine;
class ScenarioRunner;
class GameView;
class DesktopInput;
class SystemOverlays;
struct DesktopEvent;
namespace audio {
class SoundSystem;
}

struct WindowedOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool audio = true;  // false: the null audio device (screenshots, timedemo)
  // The world's drawing scale: unset chooses it from the frame time (see render::RenderScale).
  std::optional<float> renderScale;
  std::filesystem::path programCacheDir;  // empty: programs are compiled at every start
  // The first frame painted on the CPU when it can be (GameView::PaintNextDraw), so the first
  // picture is up before any GPU program is built. Scripted runs keep the GPU's frames only.
  bool paintFirstFrame = false;
  std::filesystem::path screenshotDir;
};

class WindowedApp {
 public:
  // Opens the window; throws render::NoDisplayError when there is no display.
  WindowedApp(Engine& engine, const WindowedOptions& options);
  // Opens the window on this thread while `setUp` makes the engine on a worker thread (the
  // browser build has no threads and calls it first), then reads the fonts there too: opening a
  // window mostly waits on the display server and the driver, and the engine needs neither.
  // `setUp` returns the engine, or nullptr when the game cannot start (after telling why); then
  // the window is closed again and nullptr returned. What `setUp` throws is passed on; what
  // opening the window throws (render::NoDisplayError when there is no display) only once
  // `setUp` has made the engine.
  static std::unique_ptr<WindowedApp> OpenBeside(const WindowedOptions& options,
                                                 const std::function<Engine*()>& setUp);
  ~WindowedApp();
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  // Writes the level and rifle settings, loads the gameplay scene (with the first scene's
  // services, see Boot.h) and starts the hunt as the start panel would.
  void StartHunt(std::optional<int> level, std::optional<int> rifle);
  // One frame of the interactive game: input, the engine frame (the time since the last Step,
  // clamped), sound start-up, drawing and showing. False once the player quit or closed the
  // window; the caller then stops calling.
  bool Step();
  // The desktop's interactive loop: Step until it returns false; returns the exit code.
  int Run();
  // Renders `frames` frames of a slow fixed turn and prints the timing as its last line.
  int Timedemo(int frames);
  // One engine frame of `dt` seconds, drawn and shown (windowed scripted runs).
  void ScriptedFrame(double dt);
  // Adds `screenshot`, `expect drawn` and `start-hunt` to a scenario runner.
  void AddScenarioCommands(ScenarioRunner& runner);

 private:
  WindowedApp(Engine& engine, const WindowedOptions& options, std::unique_ptr<DesktopInput> input,
              std::unique_ptr<GameView> view);
  // The parts made once the view exists: overlays and sound.
  void Finish();
  // Reads the window's events into the input state; with `route`, presses and keys also go to
  // the overlays, the game's buttons and hotkeys. False when the player closed the window.
  bool HandleInput(bool route);
  void Route(const DesktopEvent& e);
  void Click(float x, float y);
  PressTarget TargetAt(float x, float y) const;
  void Draw();
  void ClickSound();

  Engine& engine_;
  WindowedOptions options_;
  int settleFrames_ = 0;  // frames left for preparing a scene just switched to
  std::unique_ptr<DesktopInput> input_;
  std::unique_ptr<GameView> view_;
  std::unique_ptr<SystemOverlays> overlays_;
  PressTracker presses_;
  std::unique_ptr<audio::SoundSystem> sound_;
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
};

}  // namespace bw
