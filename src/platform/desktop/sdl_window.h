#pragma once
// The game's window and its OpenGL context, through SDL2. OpenGL 3.3 core
// first, else OpenGL ES 3.0 (the renderer's shaders build for both). No SDL
// type appears here.

#include <cstdint>
#include <deque>
#include <string>

namespace kestrel::desktop {

struct WindowConfig {
  std::string title = "Kestrel";
  int width = 1280, height = 720;  // window size in screen units (not pixels on high-DPI screens)
  bool fullscreen = false;         // desktop fullscreen
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video, makes the window and its context and makes it current.
  // False with one line in `error` (no display, no GL).
  bool open(const WindowConfig& config, std::string& error);
  bool isOpen() const { return window_ != nullptr; }

  // The drawable area in pixels (what the renderer and Screen use).
  void drawableSize(int& width, int& height) const;
  // The window size in screen units (mouse coordinates come in these).
  void windowSize(int& width, int& height) const;
  void setVsync(bool on);
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Shows the frame. At most kFramesInFlight frames are queued behind it: a
  // driver that does not block on swaps (software GL off-screen, vsync off)
  // would otherwise queue frames, and their memory, without bound.
  void swap();
  static constexpr int kFramesInFlight = 2;
  // "OpenGL 3.3 core" or "OpenGL ES 3.0", and the driver's renderer string.
  const std::string& contextName() const { return contextName_; }
  uint32_t windowId() const { return windowId_; }

 private:
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  uint32_t windowId_ = 0;
  bool fullscreen_ = false;
  std::string contextName_;
  // GL fence syncs of the frames in flight, oldest first, and the entry points.
  std::deque<void*> fences_;
  void* fenceSync_ = nullptr;
  void* clientWaitSync_ = nullptr;
  void* deleteSync_ = nullptr;
};

}  // namespace kestrel::desktop
