#pragma once
// Where UI objects lie on the screen. Layout happens in an unrotated frame
// (screen pixels, top-left origin); rotations of an object and its ancestors
// then turn the result about their pivots. In 2D those turns add up to one
// turn by the summed angle plus a shift, which is what a placement stores.

#include <array>

#include "platform/math/vector3.h"
#include "platform/ui/rect.h"

namespace kestrel {

class Canvas;
class GameObject;

struct UiPlacement {
  Rect rect;           // the unrotated rectangle, screen pixels
  float scale = 1;     // screen pixels per reference pixel (the root canvas's scale)
  float rotation = 0;  // own and ancestors' rotations, degrees counter-clockwise on screen
  Vector2 shift;       // with `rotation`, takes the layout frame to the screen

  Vector2 toScreen(Vector2 layoutPoint) const;
  Vector2 fromScreen(Vector2 screenPoint) const;
  // Screen corners of a rectangle of the layout frame: top-left, top-right,
  // bottom-right, bottom-left as laid out (rotation moves them on screen).
  std::array<Vector2, 4> corners(const Rect& layoutRect) const;
  std::array<Vector2, 4> corners() const { return corners(rect); }
  bool contains(Vector2 screenPoint) const { return rect.contains(fromScreen(screenPoint)); }
};

// The whole screen at the canvas's scale.
UiPlacement placeCanvas(const Canvas& canvas);
// A child placed in its parent's placement: by its UIRect, else covering the parent.
UiPlacement placeChild(const UiPlacement& parent, const GameObject& child);
// Any object, through its ancestors up to its root canvas; without a canvas
// above it, the top object is placed in the screen at scale 1.
UiPlacement placeUi(const GameObject& object);
// placeUi(object).rotation, summed the same way, without laying anything out
// (icons that keep upright ask it every frame).
float uiTurn(const GameObject& object);

// The topmost canvas at or above the object, else null.
const Canvas* rootCanvas(const GameObject& object);

}  // namespace kestrel
