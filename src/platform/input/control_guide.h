#pragma once
// What each action is called on each kind of device: the front end fills it
// from its own binding tables (the key table, the controller table), the
// on-screen controls fill the touch part from the scene, and help texts read
// it. Also the control mode the game flies in now, as the game last said, so
// that help follows it.
//
// Help texts are lines with placeholders, filled for a device and a mode:
//   {Climb}               the action's labels, joined with " or "
//   {Forward/Back}        the first label of each, as "W / S"; words they share
//                         are written once ("Left stick up / down", "Up / Down arrow")
//   {Device}, {Mode}, ... names the caller supplies
// A line may start with a filter, "[Joystick Tilt]" or "[Touch]" or
// "[Buttons Keyboard]": it shows only in those modes (Buttons, Joystick,
// Tilt) and on those devices (Keyboard, Controller, Touch). A line naming an
// action the device has no label for is left out; a pair keeps the labels it
// has. An unknown name is left as written, so a typo shows.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/control_actions.h"
#include "platform/input/input.h"

namespace kestrel {

struct ControlLabel {
  ControlModes modes = kAllModes;
  ControlAction action = ControlAction::Climb;
  std::string text;  // "Space", "Left stick up", "UP"
};

using NamedText = std::pair<std::string_view, std::string_view>;

class ControlGuide {
 public:
  // Replaces the device's labels (in the order its table lists them).
  static void set(InputDevice device, std::vector<ControlLabel> labels);
  static const std::vector<ControlLabel>& labels(InputDevice device);
  // The first label of `action` on `device` in `mode`; empty when it has none.
  static std::string_view label(InputDevice device, ControlMode mode, ControlAction action);

  static ControlMode mode();
  static void setMode(ControlMode mode);

  // Changes whenever labels or the mode do, so views can rebuild only then.
  static unsigned revision();
  static void reset();  // no labels, Buttons mode
};

// One line of help for `device` and `mode` into `out`; false when the line is
// left out (its filter, or labels the device lacks).
bool fillControlLine(std::string_view line, InputDevice device, ControlMode mode,
                     std::span<const NamedText> names, std::string& out);
// The lines that show, filled and joined with '\n'.
std::string fillControlText(std::span<const std::string> lines, InputDevice device, ControlMode mode,
                            std::span<const NamedText> names);

// Labels written once for what they share: {"Left stick up", "Left stick
// down"} -> "Left stick up / down"; {"W", "S"} -> "W / S".
std::string joinLabels(std::span<const std::string_view> labels);

}  // namespace kestrel
