#pragma once
// Screen rectangles. UI layout, hit testing, pointer input and the immediate
// GUI all use screen pixels with the origin at the top-left corner of the
// window, x to the right and y down (as mouse and touch positions arrive).
// Camera projections put the origin at the bottom-left: flipScreenY converts.

#include "platform/core/screen.h"
#include "platform/math/vector3.h"

namespace kestrel {

struct Rect {
  float x = 0, y = 0;  // the top-left corner
  float width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}

  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Left and top edges inside, right and bottom outside, so that two rectangles
  // sharing an edge never both hold a point.
  constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  constexpr bool operator==(const Rect&) const = default;
};

// Between bottom-left and top-left origins (the same flip both ways), for the
// current screen height.
inline Vector2 flipScreenY(Vector2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }

}  // namespace kestrel
