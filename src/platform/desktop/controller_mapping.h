#pragma once
// A game controller's state to the game's input, without SDL: the front end
// fills PadState from SDL_GameController and applies PadOutput. What each
// input does is the controller's table of controls (defaultPadBindings),
// which mapPad plays by and the controls help names:
//
//   left stick     Buttons mode: forward/back and turns past half way;
//                  Joystick mode: the axes "Horizontal"/"Vertical";
//                  Tilt mode: tilts
//   right stick    tilts (and so aims) in every mode; in Buttons mode its
//                  sideways tilt slides, in Tilt mode it flies when the left
//                  stick does not
//   A / B          climb / descend (space / c in Buttons mode, left shift / space otherwise)
//   right trigger  "MachineGun"     left trigger  "BombFire"
//   X / Y / RB     "Missile1" / "Missile2" / "Missile3"
//   Start, Back    Escape (the back key)
//   D-pad          moves between the UI buttons; A clicks the chosen one
//                  when not flying (in flight A climbs)
//
// How a binding acts follows from its action in the mode: an action with a
// key code there (flightKeyCode) holds that key past half way, a fire action
// its button; the Joystick mode's stick directions move the axes and tilt
// directions tilt, by how far the stick is pushed.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/flight_mode.h"
#include "platform/input/control_actions.h"
#include "platform/input/control_guide.h"
#include "platform/math/vector3.h"
#include "platform/prefs/settings_store.h"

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

// A controller's inputs as the table binds them; a stick is four directions.
enum class PadInput : int {
  A,
  B,
  X,
  Y,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Start,
  Back,
  LeftStickUp,
  LeftStickDown,
  LeftStickLeft,
  LeftStickRight,
  RightStickUp,
  RightStickDown,
  RightStickLeft,
  RightStickRight,
};

// In `modes`, `input` does `action`.
struct PadBinding {
  ControlModes modes;
  ControlAction action;
  PadInput input;
};

const std::vector<PadBinding>& defaultPadBindings();

// "A", "RT", "Left stick up", ...: also the names binding texts use.
std::string_view padInputName(PadInput input);
bool padInputFromName(std::string_view name, PadInput& input);  // any case
inline constexpr int kPadInputCount = 17;

// The defaults with the player's stored controller bindings in their place.
std::vector<PadBinding> storedPadBindings(const SettingsStore& store, std::vector<std::string>& problems);

// The controller as the controls guide names it.
std::vector<ControlLabel> controllerLabels(std::span<const PadBinding> pad);

inline constexpr float kStickDeadZone = 0.2f;  // worn sticks rest a little off centre
inline constexpr float kStickKeyThreshold = 0.5f;
inline constexpr float kTriggerThreshold = 0.5f;

// How far `input` is pressed in `pad`, 0..1 (a stick direction after the dead zone).
float padInputValue(const PadState& pad, PadInput input, float deadZone = kStickDeadZone);
// The first input pressed in `pad` (a stick past half way) that `held`, the
// inputs pressed when last looked at, did not have; -1 when none. `held`
// becomes what is pressed now, so a press counts once and only once let go of.
int freshPadPress(const PadState& pad, float deadZone, bool (&held)[kPadInputCount]);

// `flying`: the mission is in play, so A climbs instead of clicking UI buttons.
// `deadZone`: of both sticks (the player's controller.deadZone).
PadOutput mapPad(const PadState& pad, FlightMode mode, bool flying,
                 std::span<const PadBinding> table = defaultPadBindings(), float deadZone = kStickDeadZone);

// A stick value with the dead zone taken out (radial, ramping from 0).
Vector2 stickWithDeadZone(Vector2 stick, float deadZone = kStickDeadZone);

}  // namespace kestrel::desktop
