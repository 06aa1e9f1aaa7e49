#pragma once
// From SDL key codes (SDL_Keycode values, passed as plain integers so this
// header stays free of SDL) to the game's key codes and fire buttons, and the
// keyboard's table of controls: which key does which action in which mode.
// DesktopInput plays by that table and the controls help names its keys, so
// a key changed there changes both.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/control_actions.h"
#include "platform/input/control_guide.h"
#include "platform/prefs/settings_store.h"

namespace kestrel::desktop {

// In `modes`, `sdlKey` does `action`.
struct KeyBinding {
  ControlModes modes;
  ControlAction action;
  int32_t sdlKey;
};

// In `modes`, the mouse button `button` (SDL's numbering: 1 left, 3 right)
// does `action`: a fire action fires while it is held off the on-screen
// controls, Tilt tilts by the mouse's offset from the window centre.
struct MouseBinding {
  ControlModes modes;
  ControlAction action;
  int button;
};

const std::vector<KeyBinding>& defaultKeyBindings();
const std::vector<MouseBinding>& defaultMouseBindings();

// Printable keys are their ASCII codes (SDL already gives letters lower case);
// the rest follow the classic desktop numbering (left shift 304, arrows
// 273..276, F1 282, keypad digits 256..265). Unknown keys give -1.
int keyCodeFor(int32_t sdlKey);

// The game key codes `sdlKey` holds in `mode`: the key code of each action
// the table gives it in that mode, then its own code (what the game reads
// outside the flight actions: the music key, the guide's Tab), unless that
// code is a flight action's in the mode, which only its bindings hold: so a
// rebound key stops doing the old action. No duplicates.
void keyCodesFor(int32_t sdlKey, ControlMode mode, std::span<const KeyBinding> keys, std::vector<int>& out);

// The virtual fire button a key also holds (left Ctrl "MachineGun", B
// "BombFire", 1/2/3 "Missile1".."Missile3"), else null.
const char* fireButtonFor(int32_t sdlKey, std::span<const KeyBinding> keys = defaultKeyBindings());

// The stick direction a key pushes (0 up, 1 down, 2 left, 3 right), else -1:
// for the stick axes, the key of the Joystick mode's forward, back and turns;
// for the emulated tilt, the key of each tilt direction.
int stickDirectionFor(int32_t sdlKey, std::span<const KeyBinding> keys);
int tiltDirectionFor(int32_t sdlKey, std::span<const KeyBinding> keys);

// The action of a mouse button in `mode`.
bool mouseActionFor(int button, ControlMode mode, std::span<const MouseBinding> mouse, ControlAction& action);

// The keyboard and mouse as the controls guide names them: each key by its
// keycap ("Space", "Left Ctrl"), each mouse button by its name.
std::vector<ControlLabel> keyboardLabels(std::span<const KeyBinding> keys,
                                         std::span<const MouseBinding> mouse);
// A key as the player reads it: its keycap name, else SDL's name ("Keypad +").
std::string keyLabel(int32_t sdlKey);

// A key's name in binding texts: SDL's ("Space", "Left Shift", "W", "Up"),
// with "Comma", "Left Bracket" and "Right Bracket" for the keys whose
// character the text format uses. Empty for a key SDL cannot name.
std::string keyBindingName(int32_t sdlKey);
bool keyFromBindingName(std::string_view name, int32_t& sdlKey);  // any case

// The defaults with the player's stored keyboard bindings in their place.
std::vector<KeyBinding> storedKeyBindings(const SettingsStore& store, std::vector<std::string>& problems);

// F11 or Alt+Enter: switch between a window and desktop fullscreen.
bool togglesFullscreen(int32_t sdlKey, bool altHeld);

}  // namespace kestrel::desktop
