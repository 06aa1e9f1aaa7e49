#pragma once
// Key codes: printable keys are their ASCII codes (letters lower case), the
// rest follow the classic desktop numbering. Escape doubles as the device's
// back key.

namespace kestrel::keycode {

inline constexpr int kNone = -1;  // never held; setKey refuses negative codes
inline constexpr int kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kSpace = 32;
inline constexpr int kRightShift = 303, kLeftShift = 304, kLeftControl = 306;
inline constexpr int kUpArrow = 273, kDownArrow = 274, kRightArrow = 275, kLeftArrow = 276;
inline constexpr int kDelete = 127, kRightControl = 305, kRightAlt = 307, kLeftAlt = 308;
inline constexpr int kInsert = 277, kHome = 278, kEnd = 279, kPageUp = 280, kPageDown = 281;
inline constexpr int kKeypad0 = 256, kKeypadEnter = 271;  // keypad 1..9 follow 0
inline constexpr int kF1 = 282, kF12 = 293;               // F2..F11 between

// 'a'..'z' or 'A'..'Z' -> 97..122; anything else -> kNone.
constexpr int letter(char c) {
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  return kNone;
}

// 0..9 -> 48..57; anything else -> kNone.
constexpr int digit(int d) { return d >= 0 && d <= 9 ? '0' + d : kNone; }

}  // namespace kestrel::keycode
