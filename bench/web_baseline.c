/* The smallest SDL2 + WebGL2 program worth timing: a window, a GLES 3 context and one
 * triangle a frame from the browser's animation frames. bench/web.sh builds it with the same
 * emcc and SDL2 prefix as the game and times its first drawn frame beside the game's.
 * Depends on: SDL2, emscripten. Not part of the game. */
#include <SDL.h>
#include <SDL_opengles2.h>
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <stdio.h>

static SDL_Window* window;
static GLuint program;
static GLuint vao;

static GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, NULL);
  glCompileShader(s);
  return s;
}

static void Frame(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.06f, 0.09f, 0.06f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glBindVertexArray(vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  SDL_GL_SwapWindow(window);
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window || !SDL_GL_CreateContext(window)) {
    fprintf(stderr, "window: %s\n", SDL_GetError());
    return 1;
  }
  program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER,
      "#version 300 es\nvoid main(){vec2 p[3]=vec2[](vec2(-.5,-.5),vec2(.5,-.5),vec2(0.,.5));"
      "gl_Position=vec4(p[gl_VertexID],0.,1.);}"));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
      "#version 300 es\nprecision mediump float;out vec4 c;void main(){c=vec4(.8,.65,.3,1.);}"));
  glLinkProgram(program);
  glGenVertexArrays(1, &vao);
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
