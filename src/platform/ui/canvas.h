#pragma once
// The root of a UI tree. Layouts are written in reference pixels for
// `referenceResolution`; the canvas scales them to the real screen so that a
// layout keeps its look when the window changes size. The canvas itself covers
// the whole screen (a UIRect on its object is ignored).

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Canvas : public Component {
  KESTREL_COMPONENT(Canvas)
 public:
  Vector2 referenceResolution{1280, 720};
  // 0 scales by the width ratio, 1 by the height ratio; in between, the ratios
  // are blended in log space, so that halfway between x2 and x0.5 gives x1.
  float matchWidthOrHeight = 0;
  // Canvases draw in ascending order (higher on top); equal orders draw in the
  // order they were made. Only root canvases count: a canvas inside another
  // one's tree is laid out as a plain container of it.
  int sortOrder = 0;

  // Screen pixels per reference pixel for the current Screen size; 1 for an
  // unusable reference resolution (reported once, at Awake).
  float scaleFactor() const;
  // The setting hud.scale, re-read only when the settings changed: rectangles
  // marked UIRect::hudScale are laid out at it.
  static float hudScale();

  void Awake();
  static void describe(TypeBuilder<Canvas>& b);

 private:
  float screenFactor() const;
};

}  // namespace kestrel
