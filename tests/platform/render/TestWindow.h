// A hidden window with a GL context for the renderer's tests that draw, or the reason none can
// be had here. Under ctest there is no display, so those tests skip there; the system test
// tests/system/display_tests.sh runs them on a virtual display.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/Window.h"

namespace bw::render::testing {

inline std::unique_ptr<Window> OpenTestWindow(int width, int height, std::string& whyNot) {
#if defined(__SANITIZE_ADDRESS__)
  // The GL driver keeps a few allocations until the process ends, after it has been unloaded,
  // so the leak checker cannot tell them apart from ours; the plain build covers these tests.
  (void)width;
  (void)height;
  whyNot = "GL drivers leak at exit under the sanitizer build";
  return nullptr;
#else
  if (!Window::VideoAvailable()) {
    whyNot = "no display: SDL video cannot start";
    return nullptr;
  }
  try {
    WindowOptions opts;
    opts.width = width;
    opts.height = height;
    opts.hidden = true;
    opts.vsync = false;
    return Window::Open(opts);
  } catch (const std::exception& e) {
    whyNot = std::string("no GL context: ") + e.what();
    return nullptr;
  }
#endif
}

}  // namespace bw::render::testing
