/*
 * Joins the wording of each action, kept here per mode, with the inputs that play it, read from
 * the label lists that keyboardLabels and controllerLabels make of the bindings, and writes one
 * Markdown row per bound action. modesOf turns a row's non-empty wordings into a mode mask, and
 * labelsFor uses that mask to pick labels and to tell when one works in only some of the row's
 * modes. Nothing is kept between calls.
 */
#include "platform/desktop/controls_table.h"

#include <algorithm>
#include <vector>

namespace kestrel::desktop {
namespace {

using A = ControlAction;

// What an action does in Buttons, Joystick and Tilt mode; empty where it does nothing.
struct Row {
  const char* name;
  A action;
  // Indexed by ControlMode, in the same order as kModeNames and the table's header. A mode without
  // effect needs an empty string and not a missing entry, because modesOf reads the first
  // character and would dereference a null.
  const char* effect[kControlModeCount];
};

// Worded from the flight model's own behaviour, as flown through kestrel-sim.
constexpr Row kRows[] = {
    {"climb", A::Climb, {"climb", "climb", "engine up (the height is held)"}},
    {"descend", A::Descend, {"descend", "descend", "engine down"}},
    {"forward", A::Forward, {"fly forward", "tip the nose down (aim lower)", ""}},
    {"back", A::Back, {"fly back", "tip the nose up (aim higher)", ""}},
    {"turn left", A::TurnLeft, {"turn left", "turn left, banking", ""}},
    {"turn right", A::TurnRight, {"turn right", "turn right, banking", ""}},
    {"tilt forward", A::TiltForward, {"aim lower", "aim lower", "tip the nose down (aim lower)"}},
    {"tilt back", A::TiltBack, {"aim higher", "aim higher", "tip the nose up (aim higher)"}},
    {"tilt left", A::TiltLeft, {"bank and turn left gently", "", "turn left, banking"}},
    {"tilt right", A::TiltRight, {"bank and turn right gently", "", "turn right, banking"}},
    {"tilt every way", A::Tilt, {"as the tilts above", "as the tilts above", "as the tilts above"}},
    {"machine gun", A::MachineGun, {"fire", "fire", "fire"}},
    {"bombs", A::Bombs, {"drop", "drop", "drop"}},
    {"missile 1 (fast)", A::Missile1, {"fire", "fire", "fire"}},
    {"missile 2 (medium)", A::Missile2, {"fire", "fire", "fire"}},
    {"missile 3 (heavy)", A::Missile3, {"fire", "fire", "fire"}},
    {"pause / back", A::Pause, {"pause", "pause", "pause"}},
};

// For "forward" the first two texts are filled and the third is empty, so the mask holds the
// Buttons and Joystick bits only.
ControlModes modesOf(const Row& r) {
  ControlModes m = 0;
  for (int i = 0; i < kControlModeCount; ++i)
    if (*r.effect[i]) m |= modeBit(static_cast<ControlMode>(i));
  return m;
}

const char* const kModeNames[kControlModeCount] = {"Buttons", "Joystick", "Tilt"};

// The action's labels joined with " or "; a label bound in fewer modes than
// the row acts in says which.
std::string labelsFor(const std::vector<ControlLabel>& labels, const Row& r) {
  const ControlModes rowModes = modesOf(r);
  std::vector<std::string> out;
  for (const ControlLabel& l : labels) {
    if (l.action != r.action || (l.modes & rowModes) == 0) continue;
    std::string text = l.text;
    // A label for Joystick and Tilt on a row that acts in all three modes gets " (Joystick, Tilt)"
    // added; modes of the label outside the row are masked off and not named.
    if ((l.modes & rowModes) != rowModes) {
      std::string only;
      for (int i = 0; i < kControlModeCount; ++i)
        if (hasMode(l.modes & rowModes, static_cast<ControlMode>(i)))
          only += std::string(only.empty() ? "" : ", ") + kModeNames[i];
      text += " (" + only + ")";
    }
    // Compared with the mode suffix on, so an input bound twice alike shows once, while differing
    // modes stay apart.
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  }
  std::string joined;
  for (const std::string& t : out) joined += (joined.empty() ? "" : " or ") + t;
  return joined.empty() ? "-" : joined;
}

}  // namespace

std::string controlsTable(std::span<const KeyBinding> keys, std::span<const MouseBinding> mouse,
                          std::span<const PadBinding> pad) {
  const std::vector<ControlLabel> keyboard = keyboardLabels(keys, mouse);
  const std::vector<ControlLabel> controller = controllerLabels(pad);
  std::string t =
      "| action | keyboard and mouse | controller | Buttons mode | Joystick mode | Tilt mode |\n"
      "| --- | --- | --- | --- | --- | --- |\n";
  for (const Row& r : kRows) {
    const std::string k = labelsFor(keyboard, r), c = labelsFor(controller, r);
    if (k == "-" && c == "-") continue;  // nothing plays it on the desktop
    t += std::string("| ") + r.name + " | " + k + " | " + c;
    for (const char* e : r.effect) t += std::string(" | ") + (*e ? e : "-");
    t += " |\n";
  }
  return t;
}

}  // namespace kestrel::desktop
