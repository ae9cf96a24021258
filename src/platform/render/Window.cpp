// SDL2 window and GL context. The context is 3.3 core, and the renderer sticks to what OpenGL
// ES 3.0 also offers; the browser build asks for ES 3.0, which is WebGL2.
#include "platform/render/Window.h"

#include <SDL.h>
#include "platform/engine/StartupPhases.h"
#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
// SDL sizes the canvas twice while it makes the window: to 1x1, to learn whether the page's
// style sizes it, and then to that size at the device pixel ratio. Each set of a canvas's width
// or height reallocates its WebGL drawing buffer (10 to 20 ms in all at start-up), and the page
// has already made the context at the size SDL ends on. So while SDL makes the window, sets of
// the size are only noted (and read back as noted), and afterwards the last size asked for is
// applied where it differs from the canvas's own. The page styles the canvas to fill the screen,
// so SDL's probe finds the same style size either way.
// The bodies are JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(void, bw_hold_canvas_size, (), {
  var canvas = Module['canvas'];
  if (!canvas || canvas.bwHeldSize) return;
  var held = {width: canvas.width, height: canvas.height};
  canvas.bwHeldSize = held;
  ['width', 'height'].forEach(function(key) {
    Object.defineProperty(canvas, key, {
      configurable: true,
      get: function() { return held[key]; },
      set: function(value) { held[key] = value; }
    });
  });
});

EM_JS(void, bw_release_canvas_size, (), {
  var canvas = Module['canvas'];
  var held = canvas && canvas.bwHeldSize;
  if (!held) return;
  delete canvas.width;
  delete canvas.height;
  delete canvas.bwHeldSize;
  if (canvas.width != held.width) canvas.width = held.width;
  if (canvas.height != held.height) canvas.height = held.height;
});
// clang-format on
#endif

namespace bw::render {
namespace {

// Quits video, and SDL as a whole when nothing else uses it, so its helpers (the session bus
// connection among them) are released too.
void StopVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// SDL keeps a count per subsystem, so every successful Open is balanced by one Quit.
// Without a display SDL may quietly fall back to its offscreen or dummy driver; unless someone
// asked for that driver by name, that counts as "no display" so players get the clear message.
bool StartVideo(std::string* error) {
#ifdef __EMSCRIPTEN__
  // The browser build also runs under node (tests), where there is no page to draw in.
  if (!EM_ASM_INT({ return typeof document !== 'undefined'; })) {
    if (error) *error = "there is no web page to draw in";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool fallback = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (fallback && !std::getenv("SDL_VIDEODRIVER")) {
    StopVideo();
    if (error) *error = std::string("only the ") + driver + " video driver is available";
    return false;
  }
  return true;
}

}  // namespace

VideoStarted::VideoStarted() {
#ifndef __EMSCRIPTEN__
  // The browser build starts no threads of its own (and under node it has no page to start on).
  started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#endif
}

VideoStarted::~VideoStarted() {
  if (started_) StopVideo();
}

bool Window::VideoAvailable() {
  if (!StartVideo(nullptr)) return false;
  StopVideo();
  return true;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  std::string error;
  if (!StartVideo(&error)) {
    throw NoDisplayError("No display was found (SDL video could not start: " + error +
                         "). Run with --headless to play without a window.");
  }
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 is WebGL2 in the browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  flags |= SDL_WINDOW_RESIZABLE;  // the canvas follows the page's size
#endif
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#ifdef __EMSCRIPTEN__
  bw_hold_canvas_size();
#endif
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                        flags);
#ifdef __EMSCRIPTEN__
  bw_release_canvas_size();
#endif
  if (!window) {
    const std::string why = SDL_GetError();
    StopVideo();
    throw std::runtime_error("Could not create the game window: " + why);
  }
  MarkStartupPhase("sdl-window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window);
    StopVideo();
    #ifdef __EMSCRIPTEN__
    throw std::runtime_error("Could not create a WebGL2 context: " + why);
#else
    throw std::runtime_error("Could not create an OpenGL 3.3 core context: " + why);
#endif
  }
  auto out = std::make_unique<Window>(Key{}, window, context, options.fullscreen);
  out->SetVsync(options.vsync);
  MarkStartupPhase("gl-context");
  return out;
}

Window::Window(Key, SDL_Window* window, void* context, bool fullscreen)
    : window_(window), context_(context), fullscreen_(fullscreen) {}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  StopVideo();
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = fullscreen;
  }
}

void Window::SetVsync(bool on) {
  // Adaptive sync first when asked for vsync; plain sync if the driver has no adaptive mode.
  if (on) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

float Window::PixelDensity() const {
  float density = 1.0f;
#ifndef __EMSCRIPTEN__
  float ddpi = 0.0f;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) density = ddpi / 160.0f;
#endif
  // In the browser the window is measured in CSS pixels and the drawable in device pixels, so
  // their ratio is the page's device pixel ratio (as far as the canvas follows it).
  const glm::ivec2 drawable = DrawableSize(), window = WindowSize();
  if (window.x > 0 && drawable.x > 0) density = std::max(density, static_cast<float>(drawable.x) / static_cast<float>(window.x));
  return std::isfinite(density) ? std::max(1.0f, density) : 1.0f;
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace bw::render
