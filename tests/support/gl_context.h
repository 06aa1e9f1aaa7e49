#pragma once
// One hidden OpenGL 3.3 core context per test program, through SDL's
// off-screen driver (Mesa's software renderer via EGL, no X server). It stays
// open for the whole program: closing the last GL window unloads the driver,
// which the leak checker then reports. Tests skip with `why` when there is none.

#include <SDL.h>

#include <string>

namespace kestrel::test {

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::string why;  // when there is none
};

inline const GlContext& offscreenGlContext(int width, int height) {
  static const GlContext made = [&] {
    GlContext c;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      c.why = std::string("no SDL video: ") + SDL_GetError();
      return c;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      c.why = std::string("no window: ") + SDL_GetError();
      return c;
    }
    c.gl = SDL_GL_CreateContext(window);
    if (!c.gl) {
      c.why = std::string("no GL 3.3 core context: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      return c;
    }
    c.window = window;
    return c;
  }();
  return made;
}

}  // namespace kestrel::test
