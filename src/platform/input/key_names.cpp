/*
 * Turns key names into key codes and back, holding no state. Parsing tries a single character
 * first, then a table of script spellings, then a decimal number; display tries a table of keycap
 * spellings, then printable characters, then a number. The two directions are not inverses: "Left
 * Shift" is shown to a player, but only "leftshift" parses.
 */
#include "platform/input/key_names.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/input/keycode.h"

namespace kestrel {
namespace {

struct NamedKey {
  std::string_view name;
  int code;
};

// Keys without a script spelling here, such as Delete, can still be written as their decimal code,
// "127".
constexpr NamedKey kNamedKeys[] = {
    {"backspace", keycode::kBackspace},
    {"tab", keycode::kTab},
    {"return", keycode::kReturn},
    {"escape", keycode::kEscape},
    {"space", keycode::kSpace},
    {"leftshift", keycode::kLeftShift},
    {"rightshift", keycode::kRightShift},
    {"leftcontrol", keycode::kLeftControl},
    {"up", keycode::kUpArrow},
    {"down", keycode::kDownArrow},
    {"right", keycode::kRightArrow},
    {"left", keycode::kLeftArrow},
};

// Keycap names, for the codes whose character is not the name.
constexpr NamedKey kDisplayNames[] = {
    {"Backspace", keycode::kBackspace},
    {"Tab", keycode::kTab},
    {"Enter", keycode::kReturn},
    {"Esc", keycode::kEscape},
    {"Space", keycode::kSpace},
    {"Delete", keycode::kDelete},
    {"Left Shift", keycode::kLeftShift},
    {"Right Shift", keycode::kRightShift},
    {"Left Ctrl", keycode::kLeftControl},
    {"Right Ctrl", keycode::kRightControl},
    {"Right Alt", keycode::kRightAlt},
    {"Left Alt", keycode::kLeftAlt},
    {"Up arrow", keycode::kUpArrow},
    {"Down arrow", keycode::kDownArrow},
    {"Right arrow", keycode::kRightArrow},
    {"Left arrow", keycode::kLeftArrow},
    {"Insert", keycode::kInsert},
    {"Home", keycode::kHome},
    {"End", keycode::kEnd},
    {"Page Up", keycode::kPageUp},
    {"Page Down", keycode::kPageDown},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because std::tolower is undefined for a negative char, which a non-ASCII
    // byte can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // Empty text is not a number, and a sign fails the loop above, so "-1" never becomes a code.
  return !text.empty();
}

// kNone when name is not a key.
int codeOf(std::string_view name) {
  // This comes before the number case, so "7" is the digit key, code 55, while "07" is code 7.
  if (name.size() == 1) {
    char c = name[0];
    // A lone digit is the digit key; longer digit strings are codes.
    return c >= '0' && c <= '9' ? keycode::digit(c - '0') : keycode::letter(c);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (equalsIgnoringCase(name, key.name)) return key.code;
  }
  if (!allDigits(name)) return keycode::kNone;
  int value = 0;
  auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Out of the int range: not a code.
  return err == std::errc() && end == name.data() + name.size() ? value : keycode::kNone;
}

}  // namespace

bool parseKeyName(std::string_view name, int& code) {
  int parsed = codeOf(name);
  if (parsed == keycode::kNone) return false;
  code = parsed;
  return true;
}

std::string keyDisplayName(int code) {
  if (code < 0) return {};
  // The table goes first because Backspace, Tab, Space and the like have no visible character to
  // show.
  for (const NamedKey& key : kDisplayNames)
    if (key.code == code) return std::string(key.name);
  // 'w' is 119, and 119 - 97 + 65 = 87, 'W'.
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
  if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
  // Appended rather than concatenated: GCC 12 at -O3 warns falsely about the concatenation.
  std::string name = code >= keycode::kF1 && code <= keycode::kF12 ? "F" : "Key ";
  // F-keys count from kF1: 293 - 282 + 1 gives "F12".
  name += std::to_string(code >= keycode::kF1 && code <= keycode::kF12 ? code - keycode::kF1 + 1 : code);
  return name;
}

}  // namespace kestrel
