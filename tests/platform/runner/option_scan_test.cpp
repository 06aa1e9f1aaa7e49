/*
 * Checks the command line scanner and the strict number parsers that go with it. The scanner tests
 * run a whole argument list through walk(), which turns the steps and the final state into one
 * string, so a case shows both what was delivered before a mistake and the message for it. The
 * number tests call parseWhole and parseReal directly.
 */
#include "platform/runner/option_scan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kestrel {
namespace {

// Walks `args` with the flag --help and the valued options --frames and
// --trace; "name=value" for each step, then "ok" or the error.
std::string walk(const std::vector<std::string>& args) {
  std::string error, seen;
  OptionScan scan(args, {"--help"}, {"--frames", "--trace"}, error);
  // next() returns false at the end of the arguments and also after a mistake; only ok() tells the
  // two apart.
  while (scan.next()) {
    seen += scan.name() + "=" + scan.value() + " ";
    // The step is already in `seen` when bad() is called, so it still shows in the result, and the
    // next call of next() ends the loop.
    if (scan.name() == "--frames" && scan.value() == "bad") scan.bad("a whole number");
  }
  return seen + (scan.ok() ? "ok" : error);
}

TEST(OptionScan, FlagsValuesAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    std::string result;
  };
  const Case cases[] = {
      {{}, "ok"},
      {{"--help"}, "--help= ok"},
      {{"--frames", "5", "--trace", "-"}, "--frames=5 --trace=- ok"},
      {{"--frames=5", "--trace="}, "--frames=5 --trace= ok"},
      {{"--frames", "--help"}, "--frames=--help ok"},  // a value may look like an option
      {{"--help=1"}, "unknown option '--help=1'"},     // flags take no value
      {{"--frame", "5"}, "unknown option '--frame'"},
      {{"-f"}, "unknown option '-f'"},
      {{"5"}, "unknown option '5'"},
      {{"--trace"}, "--trace needs a value"},
      {{"--frames", "bad", "--help"},
       "--frames=bad --frames needs a whole number, not 'bad'"},  // stops there
      {{"--help", "--nope", "--help"}, "--help= unknown option '--nope'"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(walk(c.args), c.result) << joined;
  }
}

TEST(OptionScan, NumbersMustBeWholeAndFinite) {
  struct Case {
    const char* text;
    bool asInt, asUnsigned, asReal;
  };
  // The whole text has to be the number, so spaces, a plus sign and hex are refused. -3 must not
  // wrap around into an unsigned value, 99999999999 fits neither 32-bit type, and 1e999 overflows
  // a double.
  const Case cases[] = {
      {"42", true, true, true},       {"-3", true, false, true},           {"0", true, true, true},
      {"2.5", false, false, true},    {"1e3", false, false, true},         {"", false, false, false},
      {" 4", false, false, false},    {"4 ", false, false, false},         {"+4", false, false, false},
      {"0x10", false, false, false},  {"nan", false, false, false},        {"inf", false, false, false},
      {"1e999", false, false, false}, {"99999999999", false, false, true},
  };
  for (const Case& c : cases) {
    // Left unset because only the return values matter in this loop; the parsed values are checked
    // below.
    int i;
    uint32_t u;
    double d;
    EXPECT_EQ(parseWhole(c.text, i), c.asInt) << c.text;
    EXPECT_EQ(parseWhole(c.text, u), c.asUnsigned) << c.text;
    EXPECT_EQ(parseReal(c.text, d), c.asReal) << c.text;
  }
  int i = 0;
  ASSERT_TRUE(parseWhole("-17", i));
  EXPECT_EQ(i, -17);
  double d = 0;
  ASSERT_TRUE(parseReal("0.25", d));
  EXPECT_EQ(d, 0.25);
}

}  // namespace
}  // namespace kestrel
