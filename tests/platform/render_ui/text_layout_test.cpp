/*
 * Tests where layoutText breaks and places lines, and how nextCodepoint decodes UTF-8, without a
 * font file. FixedMeasure supplies round metrics, so the expected positions can be worked out by
 * hand. Each case is laid out and its lines are compared by text, x, baseline and width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/gl/ui_text_layout.h"

namespace kestrel::test {
namespace {

// Every glyph half the size wide; lines exactly the size apart.
struct FixedMeasure : TextMeasure {
  float advance(char32_t, float size) const override { return size * 0.5f; }
  // At size 20 a glyph advances by 10 and the baseline lies 16 below the top of its line.
  float ascent(float size) const override { return size * 0.8f; }
  float lineHeight(float size) const override { return size; }
};

// One line of the result: its slice of the source text, the x where it starts and the y of its
// baseline, not of its top.
struct Expected {
  std::string text;
  float x, baseline;
};

struct LayoutCase {
  const char* name;
  std::string text;
  float size;
  Rect rect;
  TextAlignment alignment;
  std::vector<Expected> lines;
};

TEST(TextLayout, BreaksAndPlacesLines) {
  using A = TextAlignment;
  // PLAY at size 20 is 40 wide and 20 high. Centred in 100 by 40 it starts at x 30, with its top
  // at 10 and its baseline at 10 + 16 = 26. At size 10 a width of 60 holds 12 glyphs, so "the
  // quick" (45 wide) breaks before "brown" and, aligned right, starts at 15. With width 0, the 75
  // px line is centred on x 50 and starts at 12.5.
  const LayoutCase cases[] = {
      {"centred both ways", "PLAY", 20, {0, 0, 100, 40}, A::MiddleCenter, {{"PLAY", 30, 26}}},
      {"top left, offset rect", "PLAY", 20, {10, 5, 100, 40}, A::TopLeft, {{"PLAY", 10, 21}}},
      {"right and bottom", "PLAY", 20, {0, 0, 100, 40}, A::BottomRight, {{"PLAY", 60, 36}}},
      {"line breaks", "a\nbb", 10, {10, 5, 100, 50}, A::TopLeft, {{"a", 10, 13}, {"bb", 10, 23}}},
      {"an empty line between",
       "a\n\nb",
       10,
       {0, 0, 100, 30},
       A::TopLeft,
       {{"a", 0, 8}, {"", 0, 18}, {"b", 0, 28}}},
      {"wrapped at the width, each line aligned",
       "the quick brown fox jumps",
       10,
       {0, 0, 60, 100},
       A::TopRight,
       {{"the quick", 15, 8}, {"brown fox", 15, 18}, {"jumps", 35, 28}}},
      {"two lines centred vertically",
       "aaaa bbbbbb",
       10,
       {0, 0, 30, 40},
       A::MiddleCenter,
       {{"aaaa", 5, 18}, {"bbbbbb", 0, 28}}},
      {"exactly the width fits", "abc def", 10, {0, 0, 35, 20}, A::TopLeft, {{"abc def", 0, 8}}},
      {"a word wider than the rect keeps its own line",
       "a extraordinary b",
       10,
       {0, 0, 30, 60},
       A::TopLeft,
       {{"a", 0, 8}, {"extraordinary", 0, 18}, {"b", 0, 28}}},
      {"spaces at a break do not count",
       "ab   cd",
       10,
       {0, 0, 20, 20},
       A::TopRight,
       {{"ab", 10, 8}, {"cd", 10, 18}}},
      {"no wrapping in a rect without width",
       "the quick brown",
       10,
       {50, 0, 0, 0},
       A::TopCenter,
       {{"the quick brown", 12.5f, 8}}},
      {"leading spaces stay", "  ab", 10, {0, 0, 100, 20}, A::TopLeft, {{"  ab", 0, 8}}},
      {"two-byte characters are one glyph",
       "\xC3\xA9t\xC3\xA9",
       10,
       {0, 0, 100, 10},
       A::TopRight,
       {{"\xC3\xA9t\xC3\xA9", 85, 8}}},
  };
  const FixedMeasure measure;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TextLine> lines = layoutText(measure, c.text, c.size, c.rect, c.alignment);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE("line " + std::to_string(k));
      // begin and end are byte offsets, end exclusive. In the last case the line spans 5 bytes but
      // has 3 glyphs, so it is 15 wide and starts at 85.
      const std::string got = c.text.substr(lines[k].begin, lines[k].end - lines[k].begin);
      EXPECT_EQ(got, c.lines[k].text);
      EXPECT_FLOAT_EQ(lines[k].x, c.lines[k].x);
      EXPECT_FLOAT_EQ(lines[k].baseline, c.lines[k].baseline);
      // Measured from the slice alone, so the width must not include spaces dropped at a break.
      EXPECT_FLOAT_EQ(lines[k].width, measureLine(measure, got, c.size));
    }
  }
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenSequences) {
  // In the case with the bad continuation byte only the lead byte is replaced. The '(' after it is
  // read again as a character of its own, and the stray last byte gives a second replacement.
  const struct {
    std::string text;
    std::vector<char32_t> codepoints;
  } cases[] = {
      {"Az", {U'A', U'z'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC!", {0x20AC, U'!'}},
      {"\xF0\x9F\x9A\x81", {0x1F681}},
      {"\xC3", {0xFFFD}},                        // cut short at the end
      {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}},  // a bad continuation byte
      {"\xFF"
       "a",
       {0xFFFD, U'a'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<char32_t> got;
    // nextCodepoint moves i past what it has read. It must advance on broken bytes too, or this
    // loop would not end.
    for (std::size_t i = 0; i < c.text.size();) got.push_back(nextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints);
  }
}

}  // namespace
}  // namespace kestrel::test
