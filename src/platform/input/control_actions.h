#pragma once
// What the player can do, named once: the flight, fire and pause actions, the
// control modes the flight ones depend on, and the key codes and virtual
// buttons the game reads for them. Each device's table (the desktop's keys,
// the controller's buttons, the on-screen controls) binds its inputs to these
// actions, and the controls help names an action by those same bindings.

#include <string_view>

namespace kestrel {

// The helicopter's control modes, in the order the mode button cycles them.
enum class ControlMode : int { Buttons = 0, Joystick = 1, Tilt = 2 };
inline constexpr int kControlModeCount = 3;

// A set of modes, a bit each.
using ControlModes = unsigned;
constexpr ControlModes modeBit(ControlMode m) { return 1u << static_cast<int>(m); }
inline constexpr ControlModes kButtonsMode = modeBit(ControlMode::Buttons);
inline constexpr ControlModes kJoystickMode = modeBit(ControlMode::Joystick);
inline constexpr ControlModes kTiltMode = modeBit(ControlMode::Tilt);
inline constexpr ControlModes kStickModes = kJoystickMode | kTiltMode;
inline constexpr ControlModes kAllModes = kButtonsMode | kStickModes;
constexpr bool hasMode(ControlModes set, ControlMode m) { return (set & modeBit(m)) != 0; }

enum class ControlAction : int {
  Climb,
  Descend,
  // Buttons mode's moves, and the Joystick mode's stick directions.
  Forward,
  Back,
  TurnLeft,
  TurnRight,
  // The tilt reading: Tilt mode flies by it, Buttons mode slides sideways by its left and right.
  TiltForward,
  TiltBack,
  TiltLeft,
  TiltRight,
  Tilt,  // a source that tilts every way at once (a device, a mouse drag)
  MachineGun,
  Bombs,
  Missile1,
  Missile2,
  Missile3,
  Pause,          // the back key
  MouseSteering,  // moving the mouse turns and aims, when the player has it on
};
inline constexpr int kControlActionCount = 18;

// "Climb", "TiltLeft", ...: the action's own name, as help texts write it.
std::string_view controlActionName(ControlAction action);
bool parseControlAction(std::string_view name, ControlAction& action);

// The key code the game reads for `action` in `mode`, else keycode::kNone:
// Buttons mode's key poller (space, c, w, s, q, e), the stick modes' two
// fixed codes (left shift climbs, space descends), Escape for the back key.
int flightKeyCode(ControlAction action, ControlMode mode);
// The action whose key code in `mode` is `code`.
bool flightActionOfKey(int code, ControlMode mode, ControlAction& action);

// The virtual button a fire action holds ("MachineGun", "BombFire",
// "Missile1".."Missile3"), else empty.
std::string_view fireButtonOf(ControlAction action);
bool fireActionOf(std::string_view button, ControlAction& action);

}  // namespace kestrel
