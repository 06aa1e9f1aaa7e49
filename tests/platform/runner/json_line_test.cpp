/*
 * Checks the JSON text written for strings and for whole objects. The string tests pass raw bytes
 * through JsonLine::appendString and compare the quoted, escaped result, including what becomes of
 * invalid UTF-8. The object test chains add calls on one JsonLine and compares the finished text,
 * so key order and number formatting are both fixed by it.
 */
#include "platform/runner/json_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kestrel {
namespace {

std::string asJson(std::string_view s) {
  std::string out;
  JsonLine::appendString(out, s);
  return out;
}

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// A subpart is the longest run that could still begin a valid character. E2 82 before "z" is such
// a run and gives one replacement. In E0 80 AF the 80 may not follow E0, so each of the three
// bytes gets its own.
TEST(JsonLine, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;  // between the quotes
  };
  const std::string r = R;
  // A hex escape in C++ takes in every hex digit that follows it. That is why the "mixed" literal
  // is split before "b", "c" and "d", which would otherwise be read as part of the byte.
  const Case cases[] = {
      {"ASCII", "plain text", "plain text"},
      {"two, three and four bytes, and the last character",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
      {"the edges of the ranges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80"},
      {"lone continuation byte", "a\x80z", "a" + r + "z"},
      {"two continuation bytes", "\x80\xBF", r + r},
      {"truncated 2-byte sequence at the end", "a\xC3", "a" + r},
      {"truncated 2-byte sequence before ASCII", "\xC3z", r + "z"},
      {"truncated 3-byte sequence", "\xE2\x82z", r + "z"},
      {"3-byte lead alone", "\xE2z", r + "z"},
      {"truncated 4-byte sequence", "\xF0\x9F\x98z", r + "z"},
      {"truncated 4-byte sequence at the end", "\xF0\x9F", r},
      {"truncated sequence before a good one", "\xE2\x82\xC3\xA9", r + "\xC3\xA9"},
      {"the byte that breaks a sequence is read again", "\xE2\"", r + "\\\""},
      {"overlong 2-byte (C0, C1)", "\xC0\x80\xC1\xBF", r + r + r + r},
      {"overlong 3-byte", "\xE0\x80\xAF", r + r + r},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", r + r + r + r},
      {"surrogates encoded in UTF-8", "\xED\xA0\x80\xED\xBF\xBF", r + r + r + r + r + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"F5..FF never start a sequence", "\xF5\x80\xF8\xFE\xFF", r + r + r + r + r},
      // The example of the Unicode standard's chapter on U+FFFD substitution.
      {"mixed",
       "a\xF1\x80\x80\xE1\x80\xC2"
       "b\x80"
       "c\x80\xBF"
       "d",
       "a" + r + r + r + "b" + r + "c" + r + r + "d"},
      {"control characters are escaped as before", "\x01\x80\n\t\x1F", "\\u0001" + r + "\\n\\t\\u001f"},
  };
  for (const Case& c : cases) {
    const std::string json = asJson(c.in);
    EXPECT_EQ(json, "\"" + c.out + "\"") << c.what;
    // Strict readers take it: nlohmann::json rejects invalid UTF-8.
    EXPECT_TRUE(nlohmann::json::accept(json)) << c.what;
  }
}

TEST(JsonLine, KeysInOrderAndNumbersInTheirShortestForm) {
  JsonLine inner;
  // A finished object that goes into the outer line through addRaw, which must insert it unquoted.
  inner.add("n", 1);
  JsonLine line;
  line.add("s", "a\"b\\c")
      .add("yes", true)
      .add("int", -7)
      .add("big", uint64_t{18446744073709551615u})
      .add("d", 0.1)
      .add("f", 0.1f)
      .add("negZero", -0.0)
      .add("nan", std::numeric_limits<double>::quiet_NaN())
      .add("inf", std::numeric_limits<float>::infinity())
      .add("v", Vector3(1.5f, -0.0f, 0.3f))
      .addNull("none")
      .addRaw("raw", inner.str());
  // 0.1f must print as 0.1 and not as its widened double value. Negative zero loses its sign, also
  // inside a vector, and NaN and infinity become null because JSON has no number for them. The
  // largest uint64_t keeps all its digits, which a detour through double would lose.
  EXPECT_EQ(line.str(),
            "{\"s\":\"a\\\"b\\\\c\",\"yes\":true,\"int\":-7,\"big\":18446744073709551615,\"d\":0.1,\"f\":0.1,"
            "\"negZero\":0,\"nan\":null,\"inf\":null,\"v\":[1.5,0,0.3],\"none\":null,\"raw\":{\"n\":1}}");
  EXPECT_EQ(JsonLine().str(), "{}");
}

}  // namespace
}  // namespace kestrel
