#pragma once
// The window's devices to the game's input: keyboard, mouse, touches, game
// controllers and the accelerometer (or its emulation). Call handle() for
// each SDL event after Input::beginFrame(), then update() once.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/flight_mode.h"
#include "platform/desktop/pad_navigator.h"
#include "platform/math/vector3.h"

union SDL_Event;

namespace kestrel {
class World;
}

namespace kestrel::desktop {

class DesktopInput {
 public:
  DesktopInput();
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Starts the controller and sensor parts of SDL and opens the accelerometer
  // when the device has one. Without them the game still plays (keyboard, mouse).
  void open();

  // `pixelsPerUnit`: drawable pixels per window unit (high-DPI screens give 2).
  void handle(const SDL_Event& event, World& world, float pixelsPerUnit);
  // Controller, stick axes and tilt for this frame. `windowWidth/Height` in window units.
  void update(World& world, FlightMode mode, bool flying, int windowWidth, int windowHeight);
  // Lets go of every key, button and pointer (focus lost).
  void releaseAll(World& world);

  bool hasAccelerometer() const { return sensor_ != nullptr; }
  // Called when a pointer or the controller clicked a UI button (the click sound).
  std::function<void()> onUiClick;

 private:
  void key(int32_t sdlKey, bool down);
  void pointerDown(World& world, int pointer, Vector2 pixels);
  void pointerUp(World& world, int pointer, Vector2 pixels);
  int fingerPointer(int64_t fingerId, bool make);
  void applyHeld(const std::vector<int>& keys, const std::vector<const char*>& buttons);

  std::set<int> keysHeld_;             // by the keyboard
  std::set<std::string> buttonsHeld_;  // by the keyboard and the mouse
  bool mouseFiring_ = false;           // the left button held off the controls
  bool mouseTilting_ = false;          // the right button held
  Vector2 mouseUnits_;                 // last mouse position, window units
  bool arrows_[4] = {};                // up, down, left, right
  std::map<int64_t, int> fingers_;     // SDL finger id -> our pointer id
  int nextFinger_ = 1;

  std::vector<void*> pads_;  // SDL_GameController*
  std::vector<int> padKeys_;
  std::vector<const char*> padButtons_;
  bool padDpad_[4] = {};  // up, down, left, right as last seen
  bool padA_ = false;
  PadNavigator navigator_;

  void* sensor_ = nullptr;  // SDL_Sensor*
  bool started_ = false;
  bool axesWritten_ = false;
  Vector2 lastAxes_;
  Vector3 lastTilt_{0, 0, -1};
  bool tiltWritten_ = false;
};

}  // namespace kestrel::desktop
