/*
 * Checks that asOneLine spells out line breaks and other control bytes but leaves tabs and high
 * bytes alone.
 */
#include "platform/runner/one_line.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(OneLine, BreaksAndControlCharactersAreSpelledOut) {
  struct Case {
    std::string in, out;
  };
  // The length of 13 keeps the embedded zero byte, which would otherwise end the string.
  const Case cases[] = {
      {"plain", "plain"},
      {"two\nlines", "two\\nlines"},
      {"cr\r\nlf", "cr\\r\\nlf"},
      {"tab\tstays", "tab\tstays"},
      {std::string("nul\0esc\x1b del\x7f", 13), "nul\\x00esc\\x1b del\\x7f"},
      {"\xC3\xA9 \xFF", "\xC3\xA9 \xFF"},  // bytes of 80 and more are the terminal's business
  };
  for (const Case& c : cases) EXPECT_EQ(asOneLine(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kestrel
