#pragma once
// The rectangle of a UI object, placed in its parent's rectangle. Layout
// values read like the scene's other 2D values: x right, y up, and (0, 0) the
// bottom-left corner of a rectangle (so anchor (0, 1) is the parent's top-left).
// The results (screenRect, placement) are screen pixels from the top-left.
// A UI object without a UIRect covers its parent's rectangle. The Transform of
// a UI object plays no part in its layout.
//
// The anchors are a rectangle of the parent, from anchorMin to anchorMax in
// 0..1 of its width and height. Equal anchors are one point: the rectangle
// has `size` and sits `localPosition` from that point. Different anchors
// stretch: each side of the rectangle keeps its distance to its anchors as
// the parent changes, `size` is added to the anchors' span (negative shrinks
// it), and `localPosition` moves the pivot from its point in the span.
// A scene's single `anchor` sets anchorMin; anchorMax then follows it.

#include <cmath>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_layout.h"

namespace kestrel {

class UIRect : public Component {
  KESTREL_COMPONENT(UIRect)
 public:
  Vector2 size{100, 100};     // reference pixels (added to the anchors' span when they stretch)
  Vector2 pivot{0.5f, 0.5f};  // the point of this rectangle that is placed (0..1)
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{NAN, NAN};  // NaN: the same as anchorMin (a single anchor point)
  Vector2 localPosition;        // reference pixels from the anchor point to the pivot
  float rotation = 0;           // degrees, counter-clockwise on screen, about the pivot
  // Placed in the whole screen rather than its parent: veils and backdrops
  // that must reach under a phone's notch while the rest keeps to the safe area.
  bool fullScreen = false;
  // Laid out smaller (it and everything in it) when it would not fit inside
  // its parent: a dialog box stays whole on screen at a large HUD scale.
  bool fitInside = false;
  // Laid out at the player's HUD scale (the setting hud.scale), it and
  // everything in it: the mission's flight display and its on-screen
  // controls. Menus and panels keep the size they were laid out for.
  bool hudScale = false;
  // With hudScale: the HUD grows only while it keeps at least this many
  // reference pixels of width (0: no limit), so the controls of a narrow
  // window never grow into each other.
  float hudMinWidth = 0;

  void setAnchor(Vector2 point) { anchorMin = anchorMax = point; }
  void setAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Stretches over the whole parent with `inset` reference pixels kept on every side.
  void stretch(float inset = 0) {
    setAnchors({0, 0}, {1, 1});
    size = {-2 * inset, -2 * inset};
    localPosition = {};
  }
  Vector2 resolvedAnchorMax() const {
    return {std::isnan(anchorMax.x) ? anchorMin.x : anchorMax.x,
            std::isnan(anchorMax.y) ? anchorMin.y : anchorMax.y};
  }

  // On the current screen: the rectangle before any rotation, and the full placement.
  Rect screenRect() const { return placement().rect; }
  UiPlacement placement() const { return placeUi(gameObject()); }

  static void describe(TypeBuilder<UIRect>& b);
};

}  // namespace kestrel
