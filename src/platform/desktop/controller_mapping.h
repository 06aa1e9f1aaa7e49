#pragma once
// A game controller's state to the game's input, without SDL: the front end
// fills PadState from SDL_GameController and applies PadOutput.
//
//   left stick     Buttons mode: w/s (forward/back) past half way, sideways
//                  tilts (that mode strafes by tilt);
//                  Joystick mode: the axes "Horizontal"/"Vertical";
//                  Tilt mode: tilts
//   right stick    Buttons mode: q/e (yaw) past half way; else tilts (when
//                  the left stick does not)
//   A / B          climb / descend (space / c in Buttons mode, left shift / space otherwise)
//   right trigger  "MachineGun"     left trigger  "BombFire"
//   X / Y / RB     "Missile1" / "Missile2" / "Missile3"
//   Start, Back    Escape (the back key)
//   D-pad          moves between the UI buttons; A clicks the chosen one
//                  when not flying (in flight A climbs)

#include <vector>

#include "platform/desktop/flight_mode.h"
#include "platform/math/vector3.h"

namespace kestrel::desktop {

struct PadState {
  Vector2 leftStick;                        // -1..1, y up (SDL's y axis points down: flip it when filling)
  Vector2 rightStick;                       // likewise
  float leftTrigger = 0, rightTrigger = 0;  // 0..1
  bool a = false, b = false, x = false, y = false;
  bool rightShoulder = false;
  bool start = false, back = false;
};

struct PadOutput {
  std::vector<int> keys;             // key codes held this frame
  std::vector<const char*> buttons;  // virtual buttons held this frame
  bool setsAxes = false;             // Joystick mode: the stick owns the axes
  Vector2 axes;                      // "Horizontal", "Vertical"
  bool tilts = false;                // a stick is out of its dead zone for tilting
  Vector2 tilt;                      // -1..1, y forward
};

inline constexpr float kStickDeadZone = 0.2f;  // worn sticks rest a little off centre
inline constexpr float kStickKeyThreshold = 0.5f;
inline constexpr float kTriggerThreshold = 0.5f;

// `flying`: the mission is in play, so A climbs instead of clicking UI buttons.
PadOutput mapPad(const PadState& pad, FlightMode mode, bool flying);

// A stick value with the dead zone taken out (radial, ramping from 0).
Vector2 stickWithDeadZone(Vector2 stick, float deadZone = kStickDeadZone);

}  // namespace kestrel::desktop
