/*
 * Holds the input state in one shared object that front ends write through the setters and the
 * game reads through the queries. Presses and releases are stamped with the current frame number,
 * and the Down and Up queries compare that stamp with the frame now running. beginFrame therefore
 * has to come before the frame's events are applied. Names become known by being set or declared,
 * but only declared names and the fixed touch ones count as controls.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/input/control_guide.h"

namespace kestrel {
namespace {

// Edges are stored as the frame number they happened in, so beginFrame is a
// counter increment instead of a pass over every button.
struct Edges {
  bool held = false;
  std::uint64_t downFrame = 0;
  std::uint64_t upFrame = 0;

  // A press and release both applied in frame 7 leave downFrame and upFrame at 7 and held false,
  // so both edges show for that frame. In frame 8 neither stamp matches, with nothing to clear.
  void apply(bool down, std::uint64_t frame) {
    if (down == held) return;  // repeats (auto-repeat, a script holding on) are not edges
    held = down;
    (down ? downFrame : upFrame) = frame;
  }
};

struct InputState {
  std::uint64_t frame = 1;  // never 0, which marks "no edge yet"
  // std::less<> lets a string_view be looked up without building a std::string, which keeps the
  // queries free of allocation.
  std::map<std::string, Edges, std::less<>> buttons;
  std::map<std::string, float, std::less<>> axes;
  // Declared names only: the maps above also hold names that were merely set.
  std::set<std::string, std::less<>> declaredButtons, declaredAxes;
  std::map<int, Edges> keys;
  Vector3 acceleration = Input::kFlatFaceUp;
  InputDevice device = InputDevice::KeyboardMouse;
};

InputState& state() {
  static InputState s;
  return s;
}

// Returns null for an unknown name or code instead of inserting it, so queries never change the
// maps.
template <typename Map, typename Key>
const Edges* find(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The names come out sorted because the maps are ordered by key.
template <typename Map>
std::vector<std::string> namesOf(const Map& map) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& entry : map) names.push_back(entry.first);
  return names;
}

}  // namespace

bool Input::getButton(std::string_view name) {
  const Edges* e = find(state().buttons, name);
  return e && e->held;
}

bool Input::getButtonDown(std::string_view name) {
  const Edges* e = find(state().buttons, name);
  return e && e->downFrame == state().frame;
}

bool Input::getButtonUp(std::string_view name) {
  const Edges* e = find(state().buttons, name);
  return e && e->upFrame == state().frame;
}

float Input::getAxis(std::string_view name) {
  auto it = state().axes.find(name);
  return it == state().axes.end() ? 0.0f : it->second;
}

bool Input::getKey(int code) {
  const Edges* e = find(state().keys, code);
  return e && e->held;
}

bool Input::getKeyDown(int code) {
  const Edges* e = find(state().keys, code);
  return e && e->downFrame == state().frame;
}

bool Input::getKeyUp(int code) {
  const Edges* e = find(state().keys, code);
  return e && e->upFrame == state().frame;
}

Vector3 Input::acceleration() { return state().acceleration; }

void Input::declareButton(std::string_view name) {
  if (!state().declaredButtons.contains(name)) state().declaredButtons.emplace(name);
  auto& buttons = state().buttons;
  // An existing entry is kept, so declaring a button while it is held loses neither the hold nor
  // its edges.
  if (buttons.find(name) == buttons.end()) buttons.emplace(std::string(name), Edges{});
}

void Input::declareAxis(std::string_view name) {
  if (!state().declaredAxes.contains(name)) state().declaredAxes.emplace(name);
  auto& axes = state().axes;
  if (axes.find(name) == axes.end()) axes.emplace(std::string(name), 0.0f);
}

bool Input::isControlButton(std::string_view name) {
  return std::find(kTouchButtons.begin(), kTouchButtons.end(), name) != kTouchButtons.end() ||
         state().declaredButtons.contains(name);
}

bool Input::isControlAxis(std::string_view name) {
  return std::find(kTouchAxes.begin(), kTouchAxes.end(), name) != kTouchAxes.end() ||
         state().declaredAxes.contains(name);
}

void Input::setButton(std::string_view name, bool down) {
  auto& buttons = state().buttons;
  auto it = buttons.find(name);
  // The string is built only on a name's first use. A first call with `down` false adds the name
  // but makes no edge.
  if (it == buttons.end()) it = buttons.emplace(std::string(name), Edges{}).first;
  it->second.apply(down, state().frame);
}

void Input::setAxis(std::string_view name, float value) {
  // Must precede the clamp: fmax(-1, NaN) returns -1, so NaN would otherwise become full negative
  // deflection. Infinities pass this test and clamp to -1 or 1.
  if (std::isnan(value)) {
    Log::error("input: axis \"" + std::string(name) + "\" set to NaN; ignored");
    return;
  }
  value = std::fmin(1.0f, std::fmax(-1.0f, value));
  auto& axes = state().axes;
  auto it = axes.find(name);
  if (it == axes.end()) {
    axes.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

void Input::setKey(int code, bool down) {
  if (code < 0) {
    Log::error("input: key code " + std::to_string(code) + " is negative; ignored");
    return;
  }
  state().keys[code].apply(down, state().frame);
}

void Input::setAcceleration(Vector3 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Log::error("input: acceleration (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " +
               std::to_string(g.z) + ") is not finite; ignored");
    return;
  }
  // Stored as given, neither normalised nor clamped, so a reading may be longer than 1 g.
  state().acceleration = g;
}

InputDevice Input::device() { return state().device; }

void Input::setDevice(InputDevice device) { state().device = device; }

// Edges applied before this call carry the old number and stop showing as Down or Up; held states
// carry over.
void Input::beginFrame() { ++state().frame; }

// Forgets declared names and control labels too, so both must be supplied again afterwards. The
// frame number returns to 1 together with all stamps, so no old edge can match it.
void Input::reset() {
  state() = InputState{};
  ControlGuide::reset();
}

std::vector<std::string> Input::buttonNames() { return namesOf(state().buttons); }

std::vector<std::string> Input::axisNames() { return namesOf(state().axes); }

}  // namespace kestrel
