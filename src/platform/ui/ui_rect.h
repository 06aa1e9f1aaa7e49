#pragma once
// The rectangle of a UI object, placed in its parent's rectangle. Layout
// values read like the scene's other 2D values: x right, y up, and (0, 0) the
// bottom-left corner of a rectangle (so anchor (0, 1) is the parent's top-left).
// The results (screenRect, placement) are screen pixels from the top-left.
// A UI object without a UIRect covers its parent's rectangle. The Transform of
// a UI object plays no part in its layout.

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_layout.h"

namespace kestrel {

class UIRect : public Component {
  KESTREL_COMPONENT(UIRect)
 public:
  Vector2 size{100, 100};      // reference pixels
  Vector2 pivot{0.5f, 0.5f};   // the point of this rectangle that is placed (0..1)
  Vector2 anchor{0.5f, 0.5f};  // the point of the parent's rectangle measured from (0..1)
  Vector2 localPosition;       // reference pixels from the anchor to the pivot
  float rotation = 0;          // degrees, counter-clockwise on screen, about the pivot

  // On the current screen: the rectangle before any rotation, and the full placement.
  Rect screenRect() const { return placement().rect; }
  UiPlacement placement() const { return placeUi(gameObject()); }

  static void describe(TypeBuilder<UIRect>& b);
};

}  // namespace kestrel
