#pragma once
// The player's arrow in the middle of the radar.

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class MapArrow : public Component {
  KESTREL_COMPONENT(MapArrow)
 public:
  Ref<UIRect> _arrowRect;  // run time, found on first use

  // This object's rectangle; without one, null and an error line.
  UIRect* ArrowRect();
  // Turns the arrow on screen to `quat` (its turn about the screen's normal,
  // counter-clockwise positive), whatever its parents' turns.
  void rotate(Quaternion quat);

  static void describe(TypeBuilder<MapArrow>& b);
};

}  // namespace kestrel
