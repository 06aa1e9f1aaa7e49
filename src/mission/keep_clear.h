#pragma once
// Keeps a HUD list clear of other controls at every window shape: when the
// rows it shows would overlap one of `avoid` (a fire button, say), the list
// moves left, past it, by as little as it takes. On a tall screen nothing
// moves; on an ultra-wide one the list steps aside of the fire buttons
// instead of running into them.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class KeepClear : public Component {
  KESTREL_COMPONENT(KeepClear)
 public:
  std::vector<Ref<UIRect>> avoid;
  float gap = 8;  // reference pixels kept from each

  void LateUpdate();

  // The screen rectangle of what the list shows (its active children, or itself).
  Rect shown() const;

  static void describe(TypeBuilder<KeepClear>& b);

 private:
  bool captured_ = false;
  Vector2 authored_;  // the scene's localPosition, restored before every fit
};

}  // namespace kestrel
