#pragma once
// One frame's SDL events: what the loop must act on (quit, focus, size),
// fullscreen toggles, and everything else passed on to the devices.

namespace kestrel {
class World;
namespace desktop {
class DesktopInput;
class Window;
}  // namespace desktop
}  // namespace kestrel

namespace kestrel::app {

class SdlEvents {
 public:
  struct Result {
    bool quit = false;
    bool resized = false;
    bool focusLost = false;
    bool focusGained = false;
  };

  SdlEvents(desktop::Window& window, desktop::DesktopInput& devices) : window_(window), devices_(devices) {}
  Result poll(World& world);
  // Off while a replay plays: the window's own events (quit, size, fullscreen)
  // still count and Escape ends the replay, but nothing reaches the game.
  void setDevicesOn(bool on) { devicesOn_ = on; }

 private:
  desktop::Window& window_;
  desktop::DesktopInput& devices_;
  bool devicesOn_ = true;
};

}  // namespace kestrel::app
