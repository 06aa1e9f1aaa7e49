#pragma once
// Key codes: printable keys are their ASCII codes (letters lower case), the
// rest follow the classic desktop numbering. Escape doubles as the device's
// back key.

namespace kestrel::keycode {

inline constexpr int kNone = -1;  // never held; setKey refuses negative codes
inline constexpr int kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kSpace = 32;
inline constexpr int kRightShift = 303, kLeftShift = 304, kLeftControl = 306;
inline constexpr int kUpArrow = 273, kDownArrow = 274, kRightArrow = 275, kLeftArrow = 276;

// 'a'..'z' or 'A'..'Z' -> 97..122; anything else -> kNone.
constexpr int letter(char c) {
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  return kNone;
}

// 0..9 -> 48..57; anything else -> kNone.
constexpr int digit(int d) { return d >= 0 && d <= 9 ? '0' + d : kNone; }

}  // namespace kestrel::keycode
