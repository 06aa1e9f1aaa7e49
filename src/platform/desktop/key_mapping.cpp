/*
 * Translates SDL key codes and mouse buttons into the game's key codes, fire button names, stick
 * and tilt directions and display labels. The lookups keep no state: the caller passes in the
 * binding table, and it is searched from front to back, so where one answer is wanted the first
 * fitting row wins. The number translation underlies both the codes a key holds and its label,
 * which falls back to the binding name when the game has no code for the key. Binding names go out
 * to text and come back through one shared list of spelled keys, then through SDL.
 */
#include "platform/desktop/key_mapping.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_stdinc.h>

#include <algorithm>

#include "platform/input/key_names.h"
#include "platform/input/keycode.h"
#include "platform/input/rebinding.h"

namespace kestrel::desktop {
namespace {

using A = ControlAction;

// Moves and tilts share the numbers 0 to 3, so the result alone does not tell them apart; callers
// sort them with isTilt() first. Climbing, firing and the rest give -1.
int directionOf(ControlAction action) {
  switch (action) {
    case A::Forward:
    case A::TiltForward: return 0;
    case A::Back:
    case A::TiltBack: return 1;
    case A::TurnLeft:
    case A::TiltLeft: return 2;
    case A::TurnRight:
    case A::TiltRight: return 3;
    default: return -1;
  }
}

// Only the four directed tilts count. A::Tilt, which the right mouse button has by default, names
// no direction and gives false.
bool isTilt(ControlAction a) {
  return a == A::TiltForward || a == A::TiltBack || a == A::TiltLeft || a == A::TiltRight;
}

// Buttons mode's moves and the Joystick mode's stick; Tilt mode flies by the tilt alone.
constexpr ControlModes kMovingModes = kButtonsMode | kJoystickMode;

// Key names the binding texts spell out, for characters the text format itself uses.
constexpr std::pair<int32_t, std::string_view> kSpelledKeys[] = {
    {SDLK_COMMA, "Comma"}, {SDLK_LEFTBRACKET, "Left Bracket"}, {SDLK_RIGHTBRACKET, "Right Bracket"}};

const char* mouseButtonName(int button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return "left mouse button";
    case SDL_BUTTON_MIDDLE: return "middle mouse button";
    case SDL_BUTTON_RIGHT: return "right mouse button";
    default: return "a mouse button";
  }
}

}  // namespace

// Built on the first call and kept until the program ends, so spans over the returned table stay
// valid.
const std::vector<KeyBinding>& defaultKeyBindings() {
  // The same key for an action in every mode it has: Space climbs and C
  // descends whichever codes the mode reads for them; W, S, Q and E fly (in
  // Joystick mode by pushing the stick); the arrows tilt (and so aim), with A
  // and D for sliding sideways beside W and S.
  static const std::vector<KeyBinding> keys = {
      {kAllModes, A::Climb, SDLK_SPACE},      {kAllModes, A::Descend, SDLK_c},
      {kMovingModes, A::Forward, SDLK_w},     {kMovingModes, A::Back, SDLK_s},
      {kMovingModes, A::TurnLeft, SDLK_q},    {kMovingModes, A::TurnRight, SDLK_e},
      {kAllModes, A::TiltForward, SDLK_UP},   {kAllModes, A::TiltBack, SDLK_DOWN},
      {kAllModes, A::TiltLeft, SDLK_LEFT},    {kAllModes, A::TiltLeft, SDLK_a},
      {kAllModes, A::TiltRight, SDLK_RIGHT},  {kAllModes, A::TiltRight, SDLK_d},
      {kAllModes, A::MachineGun, SDLK_LCTRL}, {kAllModes, A::Bombs, SDLK_b},
      {kAllModes, A::Missile1, SDLK_1},       {kAllModes, A::Missile2, SDLK_2},
      {kAllModes, A::Missile3, SDLK_3},       {kAllModes, A::Pause, SDLK_ESCAPE},
  };
  return keys;
}

const std::vector<MouseBinding>& defaultMouseBindings() {
  static const std::vector<MouseBinding> mouse = {
      {kAllModes, A::MachineGun, SDL_BUTTON_LEFT},
      {kAllModes, A::Tilt, SDL_BUTTON_RIGHT},
  };
  return mouse;
}

int keyCodeFor(int32_t sdlKey) {
  // Letters take the code keycode::letter() gives; other characters in this range keep their own
  // number.
  if (sdlKey >= 32 && sdlKey <= 126) {
    const int letter = keycode::letter(static_cast<char>(sdlKey));
    return letter >= 0 ? letter : sdlKey;
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return keycode::kF1 + (sdlKey - SDLK_F1);
  // SDL numbers the keypad 1 to 9 and then 0, so 0 has its own case below. Keypad 3 is two past
  // keypad 1: 256 + 1 + 2 = 259.
  if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return keycode::kKeypad0 + 1 + (sdlKey - SDLK_KP_1);
  switch (sdlKey) {
    case SDLK_BACKSPACE: return keycode::kBackspace;
    case SDLK_TAB: return keycode::kTab;
    case SDLK_RETURN: return keycode::kReturn;
    case SDLK_ESCAPE: return keycode::kEscape;
    case SDLK_DELETE: return keycode::kDelete;
    case SDLK_KP_0: return keycode::kKeypad0;
    case SDLK_KP_ENTER: return keycode::kKeypadEnter;
    case SDLK_UP: return keycode::kUpArrow;
    case SDLK_DOWN: return keycode::kDownArrow;
    case SDLK_RIGHT: return keycode::kRightArrow;
    case SDLK_LEFT: return keycode::kLeftArrow;
    case SDLK_INSERT: return keycode::kInsert;
    case SDLK_HOME: return keycode::kHome;
    case SDLK_END: return keycode::kEnd;
    case SDLK_PAGEUP: return keycode::kPageUp;
    case SDLK_PAGEDOWN: return keycode::kPageDown;
    case SDLK_RSHIFT: return keycode::kRightShift;
    case SDLK_LSHIFT: return keycode::kLeftShift;
    case SDLK_RCTRL: return keycode::kRightControl;
    case SDLK_LCTRL: return keycode::kLeftControl;
    case SDLK_RALT: return keycode::kRightAlt;
    case SDLK_LALT: return keycode::kLeftAlt;
    default: return keycode::kNone;
  }
}

void keyCodesFor(int32_t sdlKey, ControlMode mode, std::span<const KeyBinding> keys, std::vector<int>& out) {
  out.clear();
  auto add = [&out](int code) {
    // Drops the negative code of an unknown key, and a code already held through another binding.
    if (code >= 0 && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
  };
  // Runs through the whole table, since a key bound to several actions holds the code of each.
  for (const KeyBinding& k : keys)
    if (k.sdlKey == sdlKey && hasMode(k.modes, mode)) add(flightKeyCode(k.action, mode));
  ControlAction taken;
  // Only the yes or no matters here; the action written to `taken` goes unused.
  if (const int own = keyCodeFor(sdlKey); !flightActionOfKey(own, mode, taken)) add(own);
}

// Rows whose action fires nothing are passed over, so a key bound to both a move and a weapon
// still finds its weapon. The modes are not looked at.
const char* fireButtonFor(int32_t sdlKey, std::span<const KeyBinding> keys) {
  for (const KeyBinding& k : keys) {
    if (k.sdlKey != sdlKey) continue;
    // Literals: the view's data is a terminated string.
    if (std::string_view button = fireButtonOf(k.action); !button.empty()) return button.data();
  }
  return nullptr;
}

// Tilt rows must be skipped: Up is bound to TiltForward in every mode, and directionOf() would
// give 0 for it, pushing the stick as well as tilting. W gives 0 through Forward.
int stickDirectionFor(int32_t sdlKey, std::span<const KeyBinding> keys) {
  for (const KeyBinding& k : keys)
    if (k.sdlKey == sdlKey && hasMode(k.modes, ControlMode::Joystick) && !isTilt(k.action))
      if (const int d = directionOf(k.action); d >= 0) return d;
  return -1;
}

// Several keys may share a direction: by default Left and A both give 2.
int tiltDirectionFor(int32_t sdlKey, std::span<const KeyBinding> keys) {
  for (const KeyBinding& k : keys)
    if (k.sdlKey == sdlKey && isTilt(k.action)) return directionOf(k.action);
  return -1;
}

// When no row fits, `action` is left as it was.
bool mouseActionFor(int button, ControlMode mode, std::span<const MouseBinding> mouse,
                    ControlAction& action) {
  for (const MouseBinding& m : mouse) {
    if (m.button == button && hasMode(m.modes, mode)) {
      action = m.action;
      return true;
    }
  }
  return false;
}

// One label per row, not per action, so an action with two keys appears twice.
std::vector<ControlLabel> keyboardLabels(std::span<const KeyBinding> keys,
                                         std::span<const MouseBinding> mouse) {
  std::vector<ControlLabel> labels;
  for (const KeyBinding& k : keys) labels.push_back({k.modes, k.action, keyLabel(k.sdlKey)});
  for (const MouseBinding& m : mouse) labels.push_back({m.modes, m.action, mouseButtonName(m.button)});
  return labels;
}

std::string keyLabel(int32_t sdlKey) {
  if (const int code = keyCodeFor(sdlKey); code >= 0) return keyDisplayName(code);
  return keyBindingName(sdlKey);
}

std::string keyBindingName(int32_t sdlKey) {
  for (const auto& [key, name] : kSpelledKeys)
    if (key == sdlKey) return std::string(name);
  const char* name = SDL_GetKeyName(sdlKey);
  return name ? name : "";
}

bool keyFromBindingName(std::string_view name, int32_t& sdlKey) {
  // The SDL calls need a terminated string, which a string_view does not promise.
  const std::string text(name);
  for (const auto& [key, spelled] : kSpelledKeys) {
    if (SDL_strcasecmp(text.c_str(), std::string(spelled).c_str()) == 0) {
      sdlKey = key;
      return true;
    }
  }
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  // On failure `sdlKey` keeps its earlier value.
  if (key == SDLK_UNKNOWN) return false;
  sdlKey = key;
  return true;
}

std::vector<KeyBinding> storedKeyBindings(const SettingsStore& store, std::vector<std::string>& problems) {
  return withStoredBindings<KeyBinding>(
      defaultKeyBindings(), InputDevice::KeyboardMouse, store,
      [](const std::string& name, KeyBinding& b) { return keyFromBindingName(name, b.sdlKey); }, problems);
}

bool togglesFullscreen(int32_t sdlKey, bool altHeld) {
  return sdlKey == SDLK_F11 || (altHeld && (sdlKey == SDLK_RETURN || sdlKey == SDLK_KP_ENTER));
}

}  // namespace kestrel::desktop
