#include "platform/desktop/sdl_window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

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

// Whether libwayland could find a compositor's socket at all: WAYLAND_SOCKET
// (a socket handed down), an absolute WAYLAND_DISPLAY, or a runtime folder to
// look for WAYLAND_DISPLAY (default "wayland-0") in.
bool waylandReachable() {
  if (SDL_getenv("WAYLAND_SOCKET")) return true;
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  if (display && display[0] == '/') return true;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return runtime && runtime[0] == '/';
}

// SDL tries Wayland when X11 fails, and libwayland then prints "XDG_RUNTIME_DIR
// is invalid or not set" on standard error when there is nothing to find. So
// when Wayland cannot be reached, SDL's own driver list goes without it. A
// driver the user names (SDL_VIDEODRIVER) is left alone: the hint's default
// priority gives way to the environment anyway.
void leaveOutUnreachableWayland() {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((named && *named) || waylandReachable()) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* d = SDL_GetVideoDriver(i);
    if (!d || SDL_strcasecmp(d, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += d;
  }
  if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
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
  leaveOutUnreachableWayland();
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
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && !waylandReachable())
      error = "no display available (WAYLAND_DISPLAY is set, but Wayland needs XDG_RUNTIME_DIR to find it)";
    else
      error =
          "no display available (set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen for "
          "screenshots)";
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
