/*
 * Turns the state of a game controller into the flight controls of one frame: held fire buttons,
 * held key codes, an axis vector and a tilt vector. A table of bindings, each a set of modes, an
 * action and a pad input, drives it; the table is either the default one or that with the player's
 * stored changes laid over it. mapPad walks the table in order and sends each row to the first
 * output that accepts its action. The remaining functions serve rebinding and labels, and share
 * the same input names, dead zone and reading of inputs. Nothing is kept between calls except what
 * the caller passes in.
 */
#include "platform/desktop/controller_mapping.h"

#include <algorithm>
#include <cctype>

#include "platform/input/keycode.h"
#include "platform/input/rebinding.h"
#include "platform/input/touch_components.h"

namespace kestrel::desktop {
namespace {

using A = ControlAction;
using P = PadInput;

// Indexed by the value of PadInput, so the order must follow the enum. The texts are both shown as
// labels and matched against stored bindings, so changing one also changes which stored names are
// recognised.
constexpr std::string_view kInputNames[] = {
    "A",
    "B",
    "X",
    "Y",
    "RB",
    "LT",
    "RT",
    "Start",
    "Back",
    "Left stick up",
    "Left stick down",
    "Left stick left",
    "Left stick right",
    "Right stick up",
    "Right stick down",
    "Right stick left",
    "Right stick right",
};

constexpr ControlModes kMovingModes = kButtonsMode | kJoystickMode;
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kInputNames) == kPadInputCount);

// 0 for the left stick, 1 for the right, -1 for a button or trigger.
int stickOf(PadInput input) {
  const int i = static_cast<int>(input);
  if (i >= static_cast<int>(P::LeftStickUp) && i <= static_cast<int>(P::LeftStickRight)) return 0;
  if (i >= static_cast<int>(P::RightStickUp) && i <= static_cast<int>(P::RightStickRight)) return 1;
  return -1;
}

// The unit push of a stick direction: up, down, left, right.
Vector2 pushOf(PadInput input) {
  // Holds only for stick directions, and needs the right stick's four values to follow the left's
  // directly in the same order. RightStickLeft is 6 past LeftStickUp, and 6 % 4 = 2 gives {-1, 0}.
  switch ((static_cast<int>(input) - static_cast<int>(P::LeftStickUp)) % 4) {
    case 0: return {0, 1};
    case 1: return {0, -1};
    case 2: return {-1, 0};
    default: return {1, 0};
  }
}

// How far an input is pressed, 0..1 (a stick direction after the dead zone).
float valueOf(const PadState& pad, const Vector2 (&sticks)[2], PadInput input) {
  switch (input) {
    case P::A: return pad.a;
    case P::B: return pad.b;
    case P::X: return pad.x;
    case P::Y: return pad.y;
    case P::RightShoulder: return pad.rightShoulder;
    case P::LeftTrigger: return pad.leftTrigger;
    case P::RightTrigger: return pad.rightTrigger;
    case P::Start: return pad.start;
    case P::Back: return pad.back;
    // Only stick directions may get past here: for a button stickOf gives -1, which is no index
    // into sticks, so a new button needs its own case above.
    default: break;
  }
  const Vector2 push = pushOf(input);
  const Vector2 s = sticks[stickOf(input)];
  // The part of the stick's position that lies along the push, with the opposite side cut to 0: at
  // x = -0.6 the left direction reads 0.6 and the right one 0.
  return std::max(0.0f, s.x * push.x + s.y * push.y);
}

// The direction an analog action moves its target (the axes or the tilt), y forward.
bool analogPush(ControlAction action, Vector2& push, bool& tilt) {
  tilt = false;
  switch (action) {
    case A::TiltForward: tilt = true; [[fallthrough]];
    case A::Forward: push = {0, 1}; return true;
    case A::TiltBack: tilt = true; [[fallthrough]];
    case A::Back: push = {0, -1}; return true;
    case A::TiltLeft: tilt = true; [[fallthrough]];
    case A::TurnLeft: push = {-1, 0}; return true;
    case A::TiltRight: tilt = true; [[fallthrough]];
    case A::TurnRight: push = {1, 0}; return true;
    default: return false;
  }
}

}  // namespace

// Row order matters for tilting: mapPad prefers the stick whose tilt row comes first for the mode.
const std::vector<PadBinding>& defaultPadBindings() {
  // The same input for an action in every mode it has: the left stick flies,
  // the right stick tilts and aims; Tilt mode, which flies by the tilt, tilts
  // by the left stick first.
  static const std::vector<PadBinding> table = {
      {kAllModes, A::Climb, P::A},
      {kAllModes, A::Descend, P::B},
      {kMovingModes, A::Forward, P::LeftStickUp},
      {kMovingModes, A::Back, P::LeftStickDown},
      {kMovingModes, A::TurnLeft, P::LeftStickLeft},
      {kMovingModes, A::TurnRight, P::LeftStickRight},
      {kTiltMode, A::TiltForward, P::LeftStickUp},
      {kAllModes, A::TiltForward, P::RightStickUp},
      {kTiltMode, A::TiltBack, P::LeftStickDown},
      {kAllModes, A::TiltBack, P::RightStickDown},
      {kTiltMode, A::TiltLeft, P::LeftStickLeft},
      {kAllModes, A::TiltLeft, P::RightStickLeft},
      {kTiltMode, A::TiltRight, P::LeftStickRight},
      {kAllModes, A::TiltRight, P::RightStickRight},
      {kAllModes, A::MachineGun, P::RightTrigger},
      {kAllModes, A::Bombs, P::LeftTrigger},
      {kAllModes, A::Missile1, P::X},
      {kAllModes, A::Missile2, P::Y},
      {kAllModes, A::Missile3, P::RightShoulder},
      {kAllModes, A::Pause, P::Start},
      {kAllModes, A::Pause, P::Back},
  };
  return table;
}

std::string_view padInputName(PadInput input) {
  const int i = static_cast<int>(input);
  return i >= 0 && i < static_cast<int>(std::size(kInputNames)) ? kInputNames[i] : std::string_view("?");
}

bool padInputFromName(std::string_view name, PadInput& input) {
  for (int i = 0; i < kPadInputCount; ++i) {
    const std::string_view known = kInputNames[i];
    // Also keeps std::equal within bounds, since it reads as many characters of `name` as `known`
    // has.
    if (known.size() != name.size()) continue;
    if (std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
          // std::tolower is undefined for negative values, which a plain char may hold, hence the
          // casts.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      input = static_cast<PadInput>(i);
      return true;
    }
  }
  // `input` is left as it was when no name matches.
  return false;
}

std::vector<PadBinding> storedPadBindings(const SettingsStore& store, std::vector<std::string>& problems) {
  return withStoredBindings<PadBinding>(
      defaultPadBindings(), InputDevice::Controller, store,
      [](const std::string& name, PadBinding& b) { return padInputFromName(name, b.input); }, problems);
}

float padInputValue(const PadState& pad, PadInput input, float deadZone) {
  const Vector2 sticks[2] = {stickWithDeadZone(pad.leftStick, deadZone),
                             stickWithDeadZone(pad.rightStick, deadZone)};
  return valueOf(pad, sticks, input);
}

int freshPadPress(const PadState& pad, float deadZone, bool (&held)[kPadInputCount]) {
  int pressed = -1;
  for (int i = 0; i < kPadInputCount; ++i) {
    const bool now = padInputValue(pad, static_cast<PadInput>(i), deadZone) > kStickKeyThreshold;
    // Only the lowest-numbered new press is returned, but the loop goes on so that `held` is
    // brought up to date for every input. A second button pressed in the same call therefore
    // counts as held and is not reported next time.
    if (now && !held[i] && pressed < 0) pressed = i;
    held[i] = now;
  }
  return pressed;
}

std::vector<ControlLabel> controllerLabels(std::span<const PadBinding> pad) {
  std::vector<ControlLabel> labels;
  for (const PadBinding& b : pad) labels.push_back({b.modes, b.action, std::string(padInputName(b.input))});
  return labels;
}

Vector2 stickWithDeadZone(Vector2 stick, float deadZone) { return TouchJoystick::axesFor(stick, deadZone); }

PadOutput mapPad(const PadState& pad, FlightMode mode, bool flying, std::span<const PadBinding> table,
                 float deadZone) {
  PadOutput out;
  const Vector2 sticks[2] = {stickWithDeadZone(pad.leftStick, deadZone),
                             stickWithDeadZone(pad.rightStick, deadZone)};
  Vector2 tiltBy[2];
  int tiltOrder[2] = {-1, -1};  // the sticks in the order the table first tilts by them

  for (const PadBinding& b : table) {
    if (!hasMode(b.modes, mode)) continue;
    const float value = valueOf(pad, sticks, b.input);
    const int stick = stickOf(b.input);
    if (std::string_view fire = fireButtonOf(b.action); !fire.empty()) {
      const bool known =
          std::any_of(out.buttons.begin(), out.buttons.end(), [&](const char* held) { return fire == held; });
      // Two inputs bound to one fire action add its button once. The bare pointer is stored, so
      // fireButtonOf must return null-terminated text that outlives the output.
      if (value > kTriggerThreshold && !known) out.buttons.push_back(fire.data());
      continue;
    }
    if (const int code = flightKeyCode(b.action, mode); code != keycode::kNone) {
      const float threshold = stick >= 0 ? kStickKeyThreshold : 0.5f;
      // Outside flight A is the UI's: it clicks the button the D-pad chose.
      const bool held = value > threshold && (b.action != A::Climb || flying);
      if (held && std::find(out.keys.begin(), out.keys.end(), code) == out.keys.end())
        out.keys.push_back(code);
      continue;
    }
    Vector2 push;
    bool tilt = false;
    // Analog actions take stick directions only; a button or trigger bound to one has no effect
    // here.
    if (stick < 0 || !analogPush(b.action, push, tilt)) continue;
    if (tilt) {
      // Noted even while the stick is centred, so the order comes from the table and not from
      // which stick moved first.
      if (tiltOrder[0] != stick && tiltOrder[1] != stick)
        (tiltOrder[0] < 0 ? tiltOrder[0] : tiltOrder[1]) = stick;
      tiltBy[stick] = tiltBy[stick] + push * value;
    } else {
      // Set by the row itself, even at value 0, so a centred stick reports axes of zero rather
      // than no axes. The rows add up: a stick at (0.6, 0.8) gives (0, 0.8) from Forward and (0.6,
      // 0) from TurnRight.
      out.setsAxes = true;
      out.axes = out.axes + push * value;
    }
  }
  // The first stick in order that is off centre supplies the whole tilt; the two are not summed.
  // With the default table in Tilt mode, a centred left stick and a right one at (0.5, 0) give a
  // tilt of (0.5, 0), while any left push would replace it.
  for (int s : tiltOrder) {
    if (s < 0 || (tiltBy[s].x == 0 && tiltBy[s].y == 0)) continue;
    out.tilts = true;
    out.tilt = tiltBy[s];
    break;
  }
  return out;
}

}  // namespace kestrel::desktop
