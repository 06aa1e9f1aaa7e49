#pragma once
// Key names: as input scripts and tools write them, and as the screen shows
// them to a player.

#include <string>
#include <string_view>

namespace kestrel {

// Accepts (ASCII case-insensitive) "space", "escape", "leftshift",
// "rightshift", "leftcontrol", "backspace", "tab", "return", "up", "down",
// "left", "right", a single letter "a".."z", a single digit "0".."9"
// (48..57), or a decimal code of two or more digits. On success sets code and
// returns true; otherwise returns false and leaves code alone.
bool parseKeyName(std::string_view name, int& code);

// A key code as a player reads it on the keyboard: "W", "1", "Space",
// "Left Shift", "Left Ctrl", "Esc", "Up arrow", "F1"; "Key 300" for a code
// with no name, empty for a negative one.
std::string keyDisplayName(int code);

}  // namespace kestrel
