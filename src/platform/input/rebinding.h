#pragma once
// The player's own bindings, as a settings page sees them: a row per flight
// and weapon action with what the keyboard and the controller bind to it, a
// conflict flag where one input does two actions in one mode, the capture of
// the next key or button for a row ("press a key..."), and a reset. No SDL:
// the front end feeds the labels into the ControlGuide (as it does for the
// help texts), watches capture(), and hands the captured input back by name.
//
// Bindings are kept in the settings store as texts, one per action and device:
//   "bind.keyboard.Climb": "Space"
//   "bind.keyboard.TiltLeft": "Left, A"
//   "bind.controller.TiltForward": "Right stick up, Left stick up [Tilt]"
// Input names separated by commas, each optionally limited to some control
// modes in brackets (Buttons, Joystick, Tilt); without brackets an input
// binds the action in every mode the default binding covers. An action with
// no text plays its defaults.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/control_actions.h"
#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {

// The actions a player may rebind, in the order the page lists them.
std::span<const ControlAction> rebindableActions();
bool isRebindable(ControlAction action);
// "Turn left", "Machine gun": the action as the page names it.
std::string_view actionTitle(ControlAction action);

// "bind.keyboard.Climb", "bind.controller.Climb". Touch has no bindings of its own.
std::string bindingSettingKey(InputDevice device, ControlAction action);

struct BoundInput {
  std::string name;        // "Space", "Left stick up"
  ControlModes modes = 0;  // 0: every mode the action's defaults cover
};
// A binding text into its inputs; false with `error` saying what is wrong
// (an empty entry, an unknown mode word) and `out` left empty.
bool parseBindingText(std::string_view text, std::vector<BoundInput>& out, std::string& error);

// A device's table (entries with `modes`, `action` and an input of the
// device's own) with the stored bindings in place of the defaults of each
// action the store has a text for, at the place its first default held.
// `resolve(name, binding)` sets the binding's input from its name, false when
// the device has no such input. A text that cannot be read keeps the action's
// defaults and adds one line to `problems` naming the entry.
template <class Binding, class Resolve>
std::vector<Binding> withStoredBindings(std::span<const Binding> defaults, InputDevice device,
                                        const SettingsStore& store, Resolve resolve,
                                        std::vector<std::string>& problems);

struct BindingRow {
  ControlAction action = ControlAction::Climb;
  std::string keyboard;    // its keyboard and mouse labels joined as "W / Up arrow"; empty when none
  std::string controller;  // likewise
  bool keyboardConflict = false;
  bool controllerConflict = false;
  std::vector<ControlAction> conflictsWith;  // the other actions sharing one of its inputs in a mode
};

class Rebinding {
 public:
  struct Capture {
    ControlAction action;
    InputDevice device;
  };

  // One row per rebindable action, from the labels the ControlGuide holds now.
  static std::vector<BindingRow> rows();

  // The next key (keyboard) or button (controller) becomes the action's binding.
  static void beginCapture(ControlAction action, InputDevice device);
  static std::optional<Capture> capture();
  static void cancelCapture();
  // The input captured, by the name its binding text uses: stored (and the
  // settings saved), the capture ends.
  static void finishCapture(std::string_view inputName);

  // Every action back to its default bindings (the settings saved).
  static void resetToDefaults();

  // Changes with the capture and with every binding stored; the labels
  // themselves change with ControlGuide::revision().
  static unsigned revision();
  static void reset();  // no capture (tests)
};

template <class Binding, class Resolve>
std::vector<Binding> withStoredBindings(std::span<const Binding> defaults, InputDevice device,
                                        const SettingsStore& store, Resolve resolve,
                                        std::vector<std::string>& problems) {
  std::vector<Binding> table(defaults.begin(), defaults.end());
  for (ControlAction action : rebindableActions()) {
    const std::string key = bindingSettingKey(device, action);
    const std::string_view text = store.text(key);
    if (text.empty()) continue;
    ControlModes own = 0;
    for (const Binding& b : defaults)
      if (b.action == action) own |= b.modes;
    std::vector<BoundInput> inputs;
    std::string error;
    std::vector<Binding> mine;
    bool ok = parseBindingText(text, inputs, error);
    for (const BoundInput& input : inputs) {
      Binding b{};
      b.action = action;
      b.modes = input.modes ? input.modes : own ? own : kAllModes;
      if (!resolve(input.name, b)) {
        error = "\"" + input.name + "\" is not " +
                (device == InputDevice::Controller ? "a controller input" : "a key");
        ok = false;
        break;
      }
      mine.push_back(b);
    }
    if (!ok) {
      problems.push_back("settings.json: " + key + " \"" + std::string(text) + "\": " + error +
                         "; its default binding is kept");
      continue;
    }
    std::size_t at = table.size();
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].action == action) {
        at = i;
        break;
      }
    std::erase_if(table, [&](const Binding& b) { return b.action == action; });
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(std::min(at, table.size())), mine.begin(),
                 mine.end());
  }
  return table;
}

}  // namespace kestrel
