#pragma once
// A line (or lines) of text in the object's rectangle.

#include <string>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace kestrel {

// Row-major: the value is row * 3 + column (rows top, middle, bottom; columns
// left, centre, right).
enum class TextAlignment : int {
  TopLeft,
  TopCenter,
  TopRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};
// 0 left, 1 centre, 2 right.
constexpr int alignmentColumn(TextAlignment a) { return static_cast<int>(a) % 3; }
// 0 top, 1 middle, 2 bottom.
constexpr int alignmentRow(TextAlignment a) { return static_cast<int>(a) / 3; }

class Text : public Component {
  KESTREL_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 14;  // reference pixels (the canvas scales it like the layout)
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::TopLeft;

  static void describe(TypeBuilder<Text>& b);
};

}  // namespace kestrel
