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
    bool signalled = false;  // the quit is a SIGTERM or SIGINT
    bool resized = false;
    bool focusLost = false;
    bool focusGained = false;
  };

  SdlEvents(desktop::Window& window, desktop::DesktopInput& devices) : window_(window), devices_(devices) {}
  Result poll(World& world);
  // SIGTERM and SIGINT (unless ignored) become a quit at the next poll. Called
  // before SDL starts, which then leaves them alone: its own handlers would
  // make them a quit no different from closing the window.
  static void catchStopSignals();
  // Off while a replay plays: the window's own events (quit, size, fullscreen)
  // still count and Escape ends the replay, but nothing reaches the game.
  void setDevicesOn(bool on) { devicesOn_ = on; }

 private:
  desktop::Window& window_;
  desktop::DesktopInput& devices_;
  bool devicesOn_ = true;
};

}  // namespace kestrel::app
