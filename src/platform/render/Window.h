// Window: the desktop SDL2 window with an OpenGL 3.3 core context loaded through libepoxy.
// Resizable, fullscreen toggle, drawable size in real pixels on high-DPI screens. Depends on SDL2.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace bw::render {

// Thrown when SDL cannot start its video system (no X server, no Wayland socket).
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Brackwold";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // for tests and screenshot tools that never show the window
};

// Keeps SDL's video system started while it lives (when it can start: a window opened next
// reports why it cannot), so a program can start it before it starts threads of its own.
// Starting it reads the desktop's compose tables (half a megabyte) through stdio a character at
// a time, and stdio locks every call once a process has a second thread: about ten times
// slower, 10 to 15 ms here. Does nothing in the browser build.
class VideoStarted {
 public:
  VideoStarted();
  ~VideoStarted();
  VideoStarted(const VideoStarted&) = delete;
  VideoStarted& operator=(const VideoStarted&) = delete;

 private:
  bool started_ = false;
};

class Window {
 public:
  // Throws NoDisplayError without a display, std::runtime_error for other failures.
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  // True when SDL's video system can start here; tests use it to skip display-only checks.
  static bool VideoAvailable();

  // Only Open can make the key, so windows always come from Open.
  class Key {
    friend class Window;
    Key() = default;
  };
  Window(Key, SDL_Window* window, void* context, bool fullscreen);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  void SetVsync(bool on);
  // Size in pixels of the GL drawable (larger than the window size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  // Drawable pixels per 160 dpi pixel (at least 1): the drawable's size over the window's (the
  // browser's device pixel ratio in the web build, a high-DPI window natively), or natively the
  // display's reported DPI over 160 where that is larger. 1 when nothing says more.
  float PixelDensity() const;
  void SwapBuffers();
  SDL_Window* Handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
};

}  // namespace bw::render
