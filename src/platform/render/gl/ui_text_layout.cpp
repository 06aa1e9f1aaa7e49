/*
 * Breaks a text into lines that fit a rectangle and gives each one its position. layoutText cuts
 * the text at '\n', wrapParagraph fills lines word by word within each piece, and the alignment is
 * applied last, once the number of lines and their widths are known. Lines are byte ranges into
 * the caller's text, not copies, so that text must outlive their use.
 */
#include "platform/render/gl/ui_text_layout.h"

namespace kestrel {

// Needs i < text.size(), as the lead byte is read unchecked. The lead byte gives the number of
// following bytes and the top bits, and each following byte adds six bits: C3 A9 starts with c =
// 3, becomes (3 << 6) | 0x29 = 0xE9, and i moves by 2.
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + extra >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    // Only the lead byte is skipped, so a good character after it is kept: C3 41 gives U+FFFD and
    // then 'A'.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

float measureLine(const TextMeasure& measure, std::string_view text, float size) {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) w += measure.advance(nextCodepoint(text, i), size);
  return w;
}

namespace {

// Rounding in the summed advances must not push a text that fits onto two lines.
constexpr float kFitSlack = 0.01f;

// Splits the paragraph [begin, end) of `text` (no '\n' inside) into lines.
void wrapParagraph(const TextMeasure& measure, std::string_view text, std::size_t begin, std::size_t end,
                   float size, float maxWidth, std::vector<TextLine>& out) {
  TextLine line{begin, begin, 0, 0, 0};
  std::size_t i = begin;
  // Leading spaces belong to the first line (indentation is the author's).
  while (i < end) {
    // A run of spaces, then a word.
    float spaceWidth = 0;
    while (i < end && text[i] == ' ') spaceWidth += measure.advance(U' ', size), ++i;
    const std::size_t wordStart = i;
    float wordWidth = 0;
    while (i < end && text[i] != ' ') wordWidth += measure.advance(nextCodepoint(text, i), size);
    if (wordStart == i) break;  // only trailing spaces were left
    const bool lineHasWord = line.end > line.begin;
    // A line's first word is placed whatever its width, so an overlong word cannot cause endless
    // breaks. With maxWidth 100, a line of 60, a space of 5 and a word of 40 make 105, so the word
    // starts a new line of width 40 and the space is dropped.
    if (maxWidth > 0 && lineHasWord && line.width + spaceWidth + wordWidth > maxWidth + kFitSlack) {
      out.push_back(line);
      line = TextLine{wordStart, i, 0, 0, wordWidth};
    } else {
      line.width += spaceWidth + wordWidth;
      line.end = i;
    }
  }
  out.push_back(line);
}

}  // namespace

std::vector<TextLine> layoutText(const TextMeasure& measure, std::string_view text, float size,
                                 const Rect& rect, TextAlignment alignment) {
  std::vector<TextLine> lines;
  // The loop runs while begin <= size, so an empty text still gives one empty line, and "a\n"
  // gives two: begin goes 0, 2, 3.
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    wrapParagraph(measure, text, begin, end, size, rect.width, lines);
    begin = end + 1;
  }
  const float lineHeight = measure.lineHeight(size);
  const float total = lineHeight * static_cast<float>(lines.size());
  const int row = alignmentRow(alignment), column = alignmentColumn(alignment);
  float top = rect.y;
  // A text taller than the rectangle sticks out equally at both ends: 140 in a height of 100
  // starts 20 above rect.y.
  if (row == 1) top = rect.y + (rect.height - total) * 0.5f;
  if (row == 2) top = rect.yMax() - total;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    TextLine& l = lines[k];
    l.x = rect.x;
    if (column == 1) l.x = rect.x + (rect.width - l.width) * 0.5f;
    if (column == 2) l.x = rect.xMax() - l.width;
    l.baseline = top + lineHeight * static_cast<float>(k) + measure.ascent(size);
  }
  return lines;
}

}  // namespace kestrel
