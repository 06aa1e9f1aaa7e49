// Key codes and the names input scripts use for them.

#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace kestrel {
namespace {

// Either case of a letter gives the lower-case ASCII code, so 'A' and 'a' both become 97. '@' (64)
// and '[' (91) sit just outside 'A' to 'Z' and catch a range check that is off by one, as
// digit(10) does for the digits.
TEST(KeyCodes, FollowTheAsciiAndDesktopNumbering) {
  const std::pair<int, int> cases[] = {
      {keycode::kBackspace, 8},
      {keycode::kTab, 9},
      {keycode::kReturn, 13},
      {keycode::kEscape, 27},
      {keycode::kSpace, 32},
      {keycode::kRightShift, 303},
      {keycode::kLeftShift, 304},
      {keycode::kLeftControl, 306},
      {keycode::kUpArrow, 273},
      {keycode::kDownArrow, 274},
      {keycode::kRightArrow, 275},
      {keycode::kLeftArrow, 276},
      {keycode::letter('a'), 97},
      {keycode::letter('z'), 122},
      {keycode::letter('A'), 97},
      {keycode::letter('Z'), 122},
      {keycode::letter('m'), 109},
      {keycode::letter('1'), keycode::kNone},
      {keycode::letter('@'), keycode::kNone},
      {keycode::letter('['), keycode::kNone},
      {keycode::digit(0), 48},
      {keycode::digit(9), 57},
      {keycode::digit(10), keycode::kNone},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}

TEST(KeyNames, ParseTable) {
  struct Case {
    const char* name;
    int code;  // kNone: must be refused
  };
  // One digit is a key character, but several digits are a decimal key code: "9" gives 57, while
  // "10" gives 10 and "07" gives 7. 2147483647 is the largest int, so the next number up must be
  // refused rather than wrap. Signs, spaces and trailing letters are refused too.
  const Case cases[] = {
      {"space", 32},
      {"escape", 27},
      {"leftshift", 304},
      {"rightshift", 303},
      {"leftcontrol", 306},
      {"backspace", 8},
      {"tab", 9},
      {"return", 13},
      {"up", 273},
      {"down", 274},
      {"right", 275},
      {"left", 276},
      {"Space", 32},
      {"ESCAPE", 27},
      {"a", 97},
      {"z", 122},
      {"Q", 113},
      {"0", 48},
      {"9", 57},
      {"10", 10},
      {"304", 304},
      {"07", 7},
      {"2147483647", 2147483647},
      {"", keycode::kNone},
      {"spacebar", keycode::kNone},
      {"aa", keycode::kNone},
      {" a", keycode::kNone},
      {"-1", keycode::kNone},
      {"12a", keycode::kNone},
      {"+5", keycode::kNone},
      {"2147483648", keycode::kNone},
      {"!", keycode::kNone},
  };
  for (const Case& c : cases) {
    // The starting value matches no code in the table, so a parser that writes before it refuses a
    // name is caught below.
    int code = 12345;
    bool ok = parseKeyName(c.name, code);
    if (c.code == keycode::kNone) {
      EXPECT_FALSE(ok) << '"' << c.name << '"';
      EXPECT_EQ(code, 12345) << "a refused name must leave the code alone: \"" << c.name << '"';
    } else {
      EXPECT_TRUE(ok) << '"' << c.name << '"';
      EXPECT_EQ(code, c.code) << '"' << c.name << '"';
    }
  }
}

}  // namespace
}  // namespace kestrel
