/*
 * Translates between actions and their names, key codes and virtual buttons by searching small
 * constant tables. Each table serves both directions, so a changed row changes the lookup and its
 * reverse together. Key lookups also need the control mode, because one code can mean different
 * actions. The searches return the first match, and those that report failure with false leave the
 * output argument untouched.
 */
#include "platform/input/control_actions.h"

#include "platform/input/keycode.h"

namespace kestrel {
namespace {

// Indexed by the enum's value, so the order must follow ControlAction. A name left out at the end
// would compile as an empty string.
constexpr std::string_view kActionNames[kControlActionCount] = {
    "Climb",       "Descend",  "Forward",  "Back",      "TurnLeft", "TurnRight",
    "TiltForward", "TiltBack", "TiltLeft", "TiltRight", "Tilt",     "MachineGun",
    "Bombs",       "Missile1", "Missile2", "Missile3",  "Pause",    "MouseSteering",
};

// One row can serve several modes through its mode set.
struct FlightKey {
  ControlModes modes;
  ControlAction action;
  int code;
};

// What the flight model and the mission read. Buttons mode's codes are the
// key poller's defaults; the other modes read left shift and space whatever
// the poller says.
constexpr FlightKey kFlightKeys[] = {
    {kButtonsMode, ControlAction::Climb, keycode::kSpace},
    {kButtonsMode, ControlAction::Descend, 'c'},
    {kButtonsMode, ControlAction::Forward, 'w'},
    {kButtonsMode, ControlAction::Back, 's'},
    {kButtonsMode, ControlAction::TurnLeft, 'q'},
    {kButtonsMode, ControlAction::TurnRight, 'e'},
    {kStickModes, ControlAction::Climb, keycode::kLeftShift},
    {kStickModes, ControlAction::Descend, keycode::kSpace},
    {kAllModes, ControlAction::Pause, keycode::kEscape},
};

struct FireButton {
  ControlAction action;
  std::string_view button;
};

constexpr FireButton kFireButtons[] = {
    {ControlAction::MachineGun, "MachineGun"}, {ControlAction::Bombs, "BombFire"},
    {ControlAction::Missile1, "Missile1"},     {ControlAction::Missile2, "Missile2"},
    {ControlAction::Missile3, "Missile3"},
};

}  // namespace

std::string_view controlActionName(ControlAction action) {
  const int i = static_cast<int>(action);
  return i >= 0 && i < kControlActionCount ? kActionNames[i] : std::string_view("?");
}

bool parseControlAction(std::string_view name, ControlAction& action) {
  for (int i = 0; i < kControlActionCount; ++i) {
    if (kActionNames[i] == name) {
      action = static_cast<ControlAction>(i);
      return true;
    }
  }
  return false;
}

// Gives kNone where the mode has no key for the action, as for Forward in Tilt mode.
int flightKeyCode(ControlAction action, ControlMode mode) {
  for (const FlightKey& k : kFlightKeys)
    if (k.action == action && hasMode(k.modes, mode)) return k.code;
  return keycode::kNone;
}

// The mode decides shared codes: space is Climb in Buttons mode but Descend in Joystick and Tilt.
bool flightActionOfKey(int code, ControlMode mode, ControlAction& action) {
  for (const FlightKey& k : kFlightKeys) {
    if (k.code == code && hasMode(k.modes, mode)) {
      action = k.action;
      return true;
    }
  }
  return false;
}

// The view points into the constant table, so it stays valid after the call.
std::string_view fireButtonOf(ControlAction action) {
  for (const FireButton& f : kFireButtons)
    if (f.action == action) return f.button;
  return {};
}

bool fireActionOf(std::string_view button, ControlAction& action) {
  for (const FireButton& f : kFireButtons) {
    if (f.button == button) {
      action = f.action;
      return true;
    }
  }
  return false;
}

}  // namespace kestrel
