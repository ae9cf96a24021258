// WindowedApp: the game in a desktop window. Owns the window, the renderer and scene renderer,
// the audio device with the synthesised clips, and routes input: keys and mouse into the input
// state, clicks and touches to the adverts, the share chooser and the UI buttons, hotkeys to
// their buttons, F11 to fullscreen. Runs the interactive loop, the timedemo and the per-frame
// work of windowed scripted runs (with screenshots).
// Depends on: engine, render, audio, ads, android share chooser, kit, services (ad slots).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace bw {

class Engine;
class ScenarioRunner;

struct WindowedOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool audio = true;  // false: the null audio device (screenshots, timedemo)
  std::filesystem::path screenshotDir;
};

class WindowedApp {
 public:
  // Opens the window; throws render::NoDisplayError when there is no display.
  WindowedApp(Engine& engine, const WindowedOptions& options);
  ~WindowedApp();
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  // Writes the level and rifle settings, loads the gameplay scene and starts the hunt as the
  // start panel would.
  void StartHunt(std::optional<int> level, std::optional<int> rifle);
  // The interactive loop until the player quits; returns the exit code.
  int Run();
  // Renders `frames` frames of a slow fixed turn and prints the timing as its last line.
  int Timedemo(int frames);
  // One engine frame of `dt` seconds, drawn and shown (windowed scripted runs).
  void ScriptedFrame(double dt);
  // Draws the current state and writes it to DIR/NAME.png.
  void Screenshot(const std::string& name);
  // Adds `screenshot NAME` to a scenario runner.
  void AddScenarioCommands(ScenarioRunner& runner);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bw
