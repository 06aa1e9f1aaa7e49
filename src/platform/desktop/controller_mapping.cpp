#include "platform/desktop/controller_mapping.h"

#include "platform/input/keycode.h"
#include "platform/input/touch_components.h"

namespace kestrel::desktop {

Vector2 stickWithDeadZone(Vector2 stick, float deadZone) { return TouchJoystick::axesFor(stick, deadZone); }

PadOutput mapPad(const PadState& pad, FlightMode mode, bool flying) {
  PadOutput out;
  const Vector2 left = stickWithDeadZone(pad.leftStick);
  const Vector2 right = stickWithDeadZone(pad.rightStick);

  auto tiltBy = [&out](Vector2 v) {
    if (out.tilts || (v.x == 0 && v.y == 0)) return;
    out.tilts = true;
    out.tilt = v;
  };
  switch (mode) {
    case FlightMode::Buttons:
      if (left.y > kStickKeyThreshold) out.keys.push_back('w');
      if (left.y < -kStickKeyThreshold) out.keys.push_back('s');
      tiltBy({left.x, 0});
      if (right.x < -kStickKeyThreshold) out.keys.push_back('q');
      if (right.x > kStickKeyThreshold) out.keys.push_back('e');
      break;
    case FlightMode::Joystick:
      out.setsAxes = true;
      out.axes = left;
      tiltBy(right);
      break;
    case FlightMode::Tilt:
      tiltBy(left);
      tiltBy(right);
      break;
  }

  // Climb and descend: the Buttons mode's pads use space and c, the stick modes two fixed codes.
  const bool buttonsMode = mode == FlightMode::Buttons;
  if (pad.a && flying) out.keys.push_back(buttonsMode ? keycode::kSpace : keycode::kLeftShift);
  if (pad.b) out.keys.push_back(buttonsMode ? 'c' : keycode::kSpace);
  if (pad.start || pad.back) out.keys.push_back(keycode::kEscape);

  if (pad.rightTrigger > kTriggerThreshold) out.buttons.push_back("MachineGun");
  if (pad.leftTrigger > kTriggerThreshold) out.buttons.push_back("BombFire");
  if (pad.x) out.buttons.push_back("Missile1");
  if (pad.y) out.buttons.push_back("Missile2");
  if (pad.rightShoulder) out.buttons.push_back("Missile3");
  return out;
}

}  // namespace kestrel::desktop
