#pragma once
// Text layout inside a rectangle: lines split on '\n', words wrapped to the
// rectangle's width, each line placed by the alignment (left/centre/right,
// top/middle/bottom). Pure arithmetic over a TextMeasure, so it runs without
// a font file or GL.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace kestrel {

// Glyph widths and line metrics at a size in pixels.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float advance(char32_t c, float size) const = 0;
  // From the top of a line down to its baseline.
  virtual float ascent(float size) const = 0;
  // From one baseline to the next.
  virtual float lineHeight(float size) const = 0;
};

struct TextLine {
  std::size_t begin = 0, end = 0;  // byte range of the text (trailing spaces at a break left out)
  float x = 0;                     // left end of the line, screen pixels
  float baseline = 0;              // screen pixels, y down
  float width = 0;
};

// Decodes one UTF-8 sequence at `i` and moves past it; a broken sequence
// gives U+FFFD and moves one byte.
char32_t nextCodepoint(std::string_view text, std::size_t& i);

// Width of `text` on one line (no wrapping, '\n' not special).
float measureLine(const TextMeasure& measure, std::string_view text, float size);

// The lines of `text` at `size` pixels in `rect`. Words wrap when the rect
// has a positive width; a word wider than the rect keeps a line to itself.
std::vector<TextLine> layoutText(const TextMeasure& measure, std::string_view text, float size,
                                 const Rect& rect, TextAlignment alignment);

}  // namespace kestrel
