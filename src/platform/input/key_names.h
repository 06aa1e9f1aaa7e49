#pragma once
// Key names as input scripts and tools write them.

#include <string_view>

namespace kestrel {

// Accepts (ASCII case-insensitive) "space", "escape", "leftshift",
// "rightshift", "leftcontrol", "backspace", "tab", "return", "up", "down",
// "left", "right", a single letter "a".."z", a single digit "0".."9"
// (48..57), or a decimal code of two or more digits. On success sets code and
// returns true; otherwise returns false and leaves code alone.
bool parseKeyName(std::string_view name, int& code);

}  // namespace kestrel
