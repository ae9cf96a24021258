/* The yardstick for the game's cold start: the least an SDL2 + OpenGL 3.3 program does before
 * its first frame is on screen (open the video system, a 1280x720 window and a core context,
 * clear, swap). Prints the same line as the game with BW_REPORT_STARTUP, then exits.
 * Depends on SDL2 and libepoxy. Used by bench/cold_start.sh. */
#include <SDL.h>
#include <epoxy/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long UnixNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* The game's own start-up marks where this program has the same step (BW_STARTUP_PHASES). */
static void Mark(const char* phase) {
  static int on = -1;
  if (on < 0) on = getenv("BW_STARTUP_PHASES") != NULL;
  if (on) printf("startup phase %s at unix ns %lld\n", phase, UnixNs());
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  Mark("main");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "startup_baseline: %s\n", SDL_GetError());
    return 1;
  }
  Mark("video");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!w) {
    fprintf(stderr, "startup_baseline: %s\n", SDL_GetError());
    return 1;
  }
  Mark("sdl-window");
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    fprintf(stderr, "startup_baseline: %s\n", SDL_GetError());
    return 1;
  }
  Mark("gl-context");
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Mark("first-draw");
  SDL_GL_SwapWindow(w);
  printf("first frame presented at unix ns %lld\n", UnixNs());
  fflush(stdout);
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
