/*
 * Keeps the player's key and button choices: it parses binding texts, runs the capture of a new
 * input and builds the rows a settings page shows. A capture starts in beginCapture, is polled
 * through capture(), and ends in finishCapture, which writes the input's name to the settings
 * store. The rows come from the ControlGuide's labels and not from the store, so a new binding
 * shows only once those labels are updated. One shared State holds the single pending capture and
 * a revision that rises with each change.
 */
#include "platform/input/rebinding.h"

#include <algorithm>
#include <array>

#include "platform/input/control_guide.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {
namespace {

using A = ControlAction;

struct Titled {
  ControlAction action;
  std::string_view title;
};

// Tilt doubles as the aim: forward tilt lowers the camera's view in every mode.
constexpr Titled kRebindable[] = {
    {A::Climb, "Climb"},
    {A::Descend, "Descend"},
    {A::Forward, "Forward"},
    {A::Back, "Back"},
    {A::TurnLeft, "Turn left"},
    {A::TurnRight, "Turn right"},
    {A::TiltForward, "Tilt forward / aim down"},
    {A::TiltBack, "Tilt back / aim up"},
    {A::TiltLeft, "Tilt left / slide left"},
    {A::TiltRight, "Tilt right / slide right"},
    {A::MachineGun, "Machine gun"},
    {A::Bombs, "Bombs"},
    {A::Missile1, "Missile 1"},
    {A::Missile2, "Missile 2"},
    {A::Missile3, "Missile 3"},
};

// The actions alone, copied from the titled table at compile time, so a new row there is enough to
// make an action rebindable. Static storage keeps the span from rebindableActions valid.
constexpr auto kActions = [] {
  std::array<ControlAction, std::size(kRebindable)> actions{};
  for (std::size_t i = 0; i < actions.size(); ++i) actions[i] = kRebindable[i].action;
  return actions;
}();

// Matched exactly, so "tilt" in lower case is not a mode.
constexpr std::pair<std::string_view, ControlMode> kModeWords[] = {
    {"Buttons", ControlMode::Buttons}, {"Joystick", ControlMode::Joystick}, {"Tilt", ControlMode::Tilt}};

struct State {
  std::optional<Rebinding::Capture> capture;
  unsigned revision = 1;
};

State& state() {
  static State s;
  return s;
}

// Returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "[Buttons Tilt]" into a mode set; false for a word that is no mode.
bool parseModes(std::string_view inside, ControlModes& modes, std::string& bad) {
  modes = 0;
  while (!(inside = trim(inside)).empty()) {
    // find gives npos for the last word, and min turns that into the remaining length.
    const std::size_t end = std::min(inside.find(' '), inside.size());
    const std::string_view word = inside.substr(0, end);
    inside.remove_prefix(end);
    const auto* m = std::find_if(std::begin(kModeWords), std::end(kModeWords),
                                 [&](const auto& w) { return w.first == word; });
    if (m == std::end(kModeWords)) {
      bad = std::string(word);
      return false;
    }
    modes |= modeBit(m->second);
  }
  // Empty brackets fail with `bad` left empty, which is how parseBindingText tells them from an
  // unknown word.
  return modes != 0;
}

// Fills the row's labels for `device`; true when one of its inputs does another action in a shared mode.
bool describe(InputDevice device, BindingRow& row, std::string& out) {
  const std::vector<ControlLabel>& labels = ControlGuide::labels(device);
  std::vector<std::string_view> seen;
  bool conflict = false;
  for (const ControlLabel& mine : labels) {
    if (mine.action != row.action || mine.text.empty()) continue;
    // An action can carry the same label more than once with different modes. It is listed once,
    // but the conflict check below still runs for each, since the modes decide it.
    if (std::find(seen.begin(), seen.end(), mine.text) == seen.end()) seen.push_back(mine.text);
    for (const ControlLabel& other : labels) {
      // Inputs are compared by label text and need a common mode: "Space" for one action in
      // Buttons and for another only in Tilt is no conflict.
      if (other.action == row.action || other.text != mine.text || (other.modes & mine.modes) == 0) continue;
      conflict = true;
      // rows() passes the same row for both devices, so this list may already hold actions found
      // for the keyboard.
      if (std::find(row.conflictsWith.begin(), row.conflictsWith.end(), other.action) ==
          row.conflictsWith.end())
        row.conflictsWith.push_back(other.action);
    }
  }
  out = joinLabels(seen);  // "Left / Right stick up"
  return conflict;
}

void changed() { ++state().revision; }

}  // namespace

std::span<const ControlAction> rebindableActions() { return kActions; }

bool isRebindable(ControlAction action) {
  return std::find(kActions.begin(), kActions.end(), action) != kActions.end();
}

std::string_view actionTitle(ControlAction action) {
  for (const Titled& t : kRebindable)
    if (t.action == action) return t.title;
  return controlActionName(action);
}

std::string bindingSettingKey(InputDevice device, ControlAction action) {
  // Both prefixes begin with "bind.", the text resetToDefaults hands to the store. A device other
  // than the controller gets the keyboard prefix.
  std::string key = device == InputDevice::Controller ? "bind.controller." : "bind.keyboard.";
  key += controlActionName(action);
  return key;
}

bool parseBindingText(std::string_view text, std::vector<BoundInput>& out, std::string& error) {
  out.clear();
  std::size_t begin = 0;
  // With <=, a trailing comma still yields one more, empty entry: "Left," leaves begin at 5, equal
  // to the size, and is refused. Empty text is refused the same way.
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = trim(text.substr(begin, end - begin));
    begin = end + 1;
    BoundInput input;
    if (!part.empty() && part.back() == ']') {
      const std::size_t open = part.rfind('[');
      std::string bad;
      // The npos test must come first, as the substr arguments rely on a real position. For "A
      // [Tilt]", size 8 and open 2 give a length of 4, "Tilt".
      if (open == std::string_view::npos ||
          !parseModes(part.substr(open + 1, part.size() - open - 2), input.modes, bad)) {
        error = bad.empty() ? "a mode list without modes" : "\"" + bad + "\" is not a control mode";
        out.clear();
        return false;
      }
      part = trim(part.substr(0, open));
    }
    if (part.empty()) {
      error = "an empty entry";
      out.clear();
      return false;
    }
    input.name = std::string(part);
    out.push_back(std::move(input));
  }
  return true;
}

std::vector<BindingRow> Rebinding::rows() {
  std::vector<BindingRow> rows;
  for (ControlAction a : kActions) {
    BindingRow row;
    row.action = a;
    row.keyboardConflict = describe(InputDevice::KeyboardMouse, row, row.keyboard);
    row.controllerConflict = describe(InputDevice::Controller, row, row.controller);
    rows.push_back(std::move(row));
  }
  return rows;
}

void Rebinding::beginCapture(ControlAction action, InputDevice device) {
  // Touch is refused because it has no bindings to store. A capture already pending is replaced by
  // the new one.
  if (!isRebindable(action) || device == InputDevice::Touch) return;
  state().capture = Capture{action, device};
  changed();
}

std::optional<Rebinding::Capture> Rebinding::capture() { return state().capture; }

void Rebinding::cancelCapture() {
  // Leaving early keeps the revision still when there was nothing to cancel.
  if (!state().capture) return;
  state().capture.reset();
  changed();
}

void Rebinding::finishCapture(std::string_view inputName) {
  if (!state().capture) return;
  // Copied first, because the reset on the next line destroys the stored capture.
  const Capture c = *state().capture;
  state().capture.reset();
  SettingsStore& store = SettingsStore::current();
  // The name becomes the whole text, so it replaces a list of several inputs along with their mode
  // brackets.
  store.setText(bindingSettingKey(c.device, c.action), inputName);
  store.flush();
  changed();
}

void Rebinding::resetToDefaults() {
  state().capture.reset();
  SettingsStore& store = SettingsStore::current();
  store.reset("bind.");
  store.flush();
  changed();
}

unsigned Rebinding::revision() { return state().revision; }

void Rebinding::reset() {
  state().capture.reset();
  // The revision goes up instead of back to 1, so a reader holding an older number still notices.
  changed();
}

}  // namespace kestrel
