// Gl: the OpenGL entry points the renderer calls. On the desktop they come through libepoxy
// (an OpenGL 3.3 core context); in the browser from emscripten's OpenGL ES 3 header, which
// maps onto WebGL2. The renderer keeps to the subset both share.
// Depends on: libepoxy (desktop) or emscripten's GLES3 headers (web).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// OpenGL ES has only the float form.
inline void glDepthRange(double nearValue, double farValue) {
  glDepthRangef(static_cast<float>(nearValue), static_cast<float>(farValue));
}
#else
#include <epoxy/gl.h>
#endif
