#include "platform/desktop/sdl_window.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace kestrel::desktop {
namespace {

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

void requestContext(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

Window::~Window() {
  for (void* f : fences_) reinterpret_cast<PFNGLDELETESYNCPROC>(deleteSync_)(static_cast<GLsync>(f));
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(sdl(window_));
  // SDL's video stays up (with the GL library held in open()) until the
  // process ends: its teardown would unload the driver, see open().
}

bool Window::open(const WindowConfig& config, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return false;
  }
  // Without a display SDL falls back to its off-screen driver by itself; a
  // player would get an invisible game. Off-screen only when asked for
  // (screenshots and tests set SDL_VIDEODRIVER=offscreen).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    error =
        "no display available (set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen for screenshots)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (bool gles : {false, true}) {
    requestContext(gles);
    SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
    if (!w) {
      error = std::string("cannot open a window (") + SDL_GetError() + ")";
      continue;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
      error = std::string("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context (") + SDL_GetError() + ")";
      SDL_DestroyWindow(w);
      continue;
    }
    // Holds the GL library past the window's end: closing the last GL window
    // would unload the driver, and a leak checker then reports the driver's
    // own caches (reachable only from its globals) as leaks. The process's
    // end frees them.
    SDL_GL_LoadLibrary(nullptr);
    window_ = w;
    context_ = c;
    windowId_ = SDL_GetWindowID(w);
    fullscreen_ = config.fullscreen;
    contextName_ = gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    fenceSync_ = SDL_GL_GetProcAddress("glFenceSync");
    clientWaitSync_ = SDL_GL_GetProcAddress("glClientWaitSync");
    deleteSync_ = SDL_GL_GetProcAddress("glDeleteSync");
    if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) fenceSync_ = clientWaitSync_ = deleteSync_ = nullptr;
    setVsync(config.vsync);
    error.clear();
    return true;
  }
  return false;
}

void Window::drawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(sdl(window_), &width, &height);
}

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(sdl(window_), &width, &height); }

void Window::setVsync(bool on) {
  // Adaptive sync where the driver has it, so a late frame tears instead of halving the rate.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(sdl(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() {
  SDL_GL_SwapWindow(sdl(window_));
  if (!fenceSync_) return;
  auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(fenceSync_);
  auto clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(clientWaitSync_);
  auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(deleteSync_);
  if (GLsync f = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(f);
  while (static_cast<int>(fences_.size()) > kFramesInFlight) {
    auto oldest = static_cast<GLsync>(fences_.front());
    clientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // a second at most, in ns
    deleteSync(oldest);
    fences_.pop_front();
  }
}

}  // namespace kestrel::desktop
