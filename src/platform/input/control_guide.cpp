/*
 * Keeps each device's labels, the current control mode and a revision counter in one shared state,
 * and writes help text from them. fillControlText passes each line to fillControlLine, which first
 * applies the leading filter and then expands the placeholders one by one. Expansion reads the
 * label tables through ControlGuide, and joinLabels shortens groups of labels. The fill functions
 * take device and mode as arguments and do not consult the stored mode, so a caller wanting the
 * current one passes ControlGuide::mode().
 */
#include "platform/input/control_guide.h"

#include <algorithm>
#include <array>

namespace kestrel {
namespace {

struct GuideState {
  std::array<std::vector<ControlLabel>, kInputDeviceCount> labels;
  ControlMode mode = ControlMode::Buttons;
  unsigned revision = 1;
};

GuideState& state() {
  static GuideState s;
  return s;
}

// A value outside the enum is pulled to the nearest device, so the label array is never indexed
// out of bounds.
int deviceIndex(InputDevice d) { return std::clamp(static_cast<int>(d), 0, kInputDeviceCount - 1); }

constexpr std::pair<std::string_view, ControlMode> kModeWords[] = {
    {"Buttons", ControlMode::Buttons}, {"Joystick", ControlMode::Joystick}, {"Tilt", ControlMode::Tilt}};
constexpr std::pair<std::string_view, InputDevice> kDeviceWords[] = {{"Keyboard", InputDevice::KeyboardMouse},
                                                                     {"Controller", InputDevice::Controller},
                                                                     {"Touch", InputDevice::Touch}};

// Empty parts are dropped, so "W//S" split by '/' gives just W and S. The parts are views into
// `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(by, begin);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

enum class Filter { None, Passes, Fails };

// A leading "[...]" of mode and device words; `rest` is what follows it.
Filter readFilter(std::string_view line, InputDevice device, ControlMode mode, std::string_view& rest) {
  // Set before any early return, so a line without a valid filter is shown whole, brackets
  // included.
  rest = line;
  if (line.empty() || line.front() != '[') return Filter::None;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return Filter::None;
  bool anyMode = false, modeOk = false, anyDevice = false, deviceOk = false;
  for (std::string_view word : split(line.substr(1, close - 1), ' ')) {
    bool known = false;
    for (const auto& [name, m] : kModeWords) {
      if (word != name) continue;
      known = anyMode = true;
      modeOk = modeOk || m == mode;
    }
    for (const auto& [name, d] : kDeviceWords) {
      if (word != name) continue;
      known = anyDevice = true;
      deviceOk = deviceOk || d == device;
    }
    if (!known) return Filter::None;  // not a filter: the line shows as written
  }
  rest = line.substr(close + 1);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // Words of one kind are alternatives, while the two kinds must both agree: "[Joystick Tilt
  // Touch]" needs either of those modes and a touch device. An empty "[]" names neither kind, so
  // it passes and is stripped.
  return (!anyMode || modeOk) && (!anyDevice || deviceOk) ? Filter::Passes : Filter::Fails;
}

// Collects the labels in table order, each text once, so two bindings with the same label do not
// read "Space or Space". The views point into the stored table and last only until its labels are
// replaced.
std::vector<std::string_view> labelsOf(InputDevice device, ControlMode mode, ControlAction action) {
  std::vector<std::string_view> out;
  for (const ControlLabel& l : ControlGuide::labels(device)) {
    if (l.action != action || !hasMode(l.modes, mode) || l.text.empty()) continue;
    if (std::find(out.begin(), out.end(), l.text) == out.end()) out.push_back(l.text);
  }
  return out;
}

const std::string_view* findName(std::span<const NamedText> names, std::string_view key) {
  for (const NamedText& n : names)
    if (n.first == key) return &n.second;
  return nullptr;
}

// What a placeholder's inside stands for; false drops the line, and `known`
// false keeps the placeholder as written.
bool expand(std::string_view inside, InputDevice device, ControlMode mode, std::span<const NamedText> names,
            bool& known, std::string& out) {
  known = true;
  const std::vector<std::string_view> parts = split(inside, '/');
  std::vector<ControlAction> actions;
  for (std::string_view p : parts) {
    ControlAction a;
    // Stopping at the first unknown name leaves `actions` shorter than `parts`, which the size
    // check below detects.
    if (!parseControlAction(p, a)) break;
    actions.push_back(a);
  }
  // Caller names are tried only for a single part that is no action, so an action's name wins over
  // a caller's equal one, and "{Device/Mode}" is not looked up.
  if (parts.size() == 1 && actions.empty()) {
    if (const std::string_view* value = findName(names, parts[0])) {
      out += *value;
      return true;
    }
  }
  // Covers "{}" and unknown names. Returning true keeps the line, and `known` tells the caller to
  // copy the placeholder back.
  if (parts.empty() || actions.size() != parts.size()) {
    known = false;
    return true;
  }
  if (actions.size() == 1) {
    const std::vector<std::string_view> labels = labelsOf(device, mode, actions[0]);
    if (labels.empty()) return false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i) out += " or ";
      out += labels[i];
    }
    return true;
  }
  // A group takes one label per action and skips those without one: if only Forward has the label
  // "W", "{Forward/Back}" gives "W". The line is dropped only when none has a label.
  std::vector<std::string_view> firsts;
  for (ControlAction a : actions)
    if (std::string_view l = ControlGuide::label(device, mode, a); !l.empty()) firsts.push_back(l);
  if (firsts.empty()) return false;
  out += joinLabels(firsts);
  return true;
}

}  // namespace

void ControlGuide::set(InputDevice device, std::vector<ControlLabel> labels) {
  state().labels[deviceIndex(device)] = std::move(labels);
  // Counts even when the new labels equal the old ones, as they are not compared.
  ++state().revision;
}

const std::vector<ControlLabel>& ControlGuide::labels(InputDevice device) {
  return state().labels[deviceIndex(device)];
}

std::string_view ControlGuide::label(InputDevice device, ControlMode mode, ControlAction action) {
  for (const ControlLabel& l : labels(device))
    if (l.action == action && hasMode(l.modes, mode) && !l.text.empty()) return l.text;
  return {};
}

ControlMode ControlGuide::mode() { return state().mode; }

void ControlGuide::setMode(ControlMode mode) {
  // Setting the same mode again leaves the revision alone, so repeated calls do not make views
  // rebuild.
  if (state().mode == mode) return;
  state().mode = mode;
  ++state().revision;
}

unsigned ControlGuide::revision() { return state().revision; }

void ControlGuide::reset() {
  // Saved first because the assignment below puts the counter back to 1, a value a view may
  // already have seen.
  const unsigned revision = state().revision;
  state() = GuideState{};
  state().revision = revision + 1;  // a view built before the reset rebuilds
}

bool fillControlLine(std::string_view line, InputDevice device, ControlMode mode,
                     std::span<const NamedText> names, std::string& out) {
  out.clear();
  std::string_view rest;
  if (readFilter(line, device, mode, rest) == Filter::Fails) return false;
  std::size_t i = 0;
  while (i < rest.size()) {
    const std::size_t open = rest.find('{', i);
    // The closing brace is searched for from the opening one, so a stray '}' before it stays plain
    // text. With no complete pair left, the remainder is copied as it is.
    const std::size_t close = open == std::string_view::npos ? open : rest.find('}', open);
    if (close == std::string_view::npos) {
      out += rest.substr(i);
      break;
    }
    out += rest.substr(i, open - i);
    bool known = true;
    if (!expand(rest.substr(open + 1, close - open - 1), device, mode, names, known, out)) {
      // Earlier parts of the line may already be in `out`, so they are cleared before the line is
      // dropped.
      out.clear();
      return false;
    }
    if (!known) out += rest.substr(open, close - open + 1);
    i = close + 1;
  }
  return true;
}

std::string fillControlText(std::span<const std::string> lines, InputDevice device, ControlMode mode,
                            std::span<const NamedText> names) {
  std::string text, line;
  for (const std::string& l : lines) {
    if (!fillControlLine(l, device, mode, names, line)) continue;
    // The separator depends on the text so far, so dropped lines leave no gap, and an empty line
    // that shows before any text adds no newline.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::string joinLabels(std::span<const std::string_view> labels) {
  std::string joined;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i) joined += " / ";
    joined += labels[i];
  }
  if (labels.size() < 2) return joined;
  std::vector<std::vector<std::string_view>> words;
  std::size_t shortest = SIZE_MAX;
  for (std::string_view l : labels) {
    words.push_back(split(l, ' '));
    shortest = std::min(shortest, words.back().size());
  }
  if (shortest < 2) return joined;  // a one-word label shares nothing worth writing once
  // Counts the words all labels share from one end, with `wordAt` choosing the end. It stops one
  // short of the shortest label, so indexing stays in range and that label keeps a word of its
  // own.
  auto sharedAt = [&](auto wordAt) {
    std::size_t n = 0;
    while (n + 1 < shortest) {
      const std::string_view w = wordAt(words[0], n);
      if (!std::all_of(words.begin(), words.end(), [&](const auto& ws) { return wordAt(ws, n) == w; })) break;
      ++n;
    }
    return n;
  };
  // A shared ending is tried only when there is no shared beginning. "Up arrow" and "Down arrow"
  // give prefix 0 and suffix 1, hence "Up / Down arrow". "Left stick up" and "Left trigger" share
  // "Left", but the first has two words left over, so they stay unmerged.
  const std::size_t prefix = sharedAt([](const auto& ws, std::size_t n) { return ws[n]; });
  const std::size_t suffix =
      prefix ? 0 : sharedAt([](const auto& ws, std::size_t n) { return ws[ws.size() - 1 - n]; });
  // Merged only when each label keeps one word of its own: "Left stick up / down".
  if (prefix + suffix == 0 || !std::all_of(words.begin(), words.end(),
                                           [&](const auto& ws) { return ws.size() == prefix + suffix + 1; }))
    return joined;
  std::string merged;
  auto append = [&merged](std::string_view w) {
    if (!merged.empty()) merged += ' ';
    merged += w;
  };
  for (std::size_t n = 0; n < prefix; ++n) append(words[0][n]);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) merged += " /";
    // The word at index `prefix` is the label's own one, because each label has exactly prefix +
    // suffix + 1 words.
    append(words[i][prefix]);
  }
  for (std::size_t n = 0; n < suffix; ++n) append(words[0][words[0].size() - suffix + n]);
  return merged;
}

}  // namespace kestrel
