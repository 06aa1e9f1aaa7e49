#pragma once
// The drawable area of the radar: markers are placed within its radius.

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class InnerMap : public Component {
  KESTREL_COMPONENT(InnerMap)
 public:
  Ref<UIRect> _innerMapRect;  // run time, found on first use

  // This object's rectangle, null when it has none (then it covers its parent).
  UIRect* InnerMapRect();
  // UI units from the pivot to the nearer of the left and bottom edges: half
  // the smaller side for a rectangle centred on its pivot.
  float getMapRadius();

  static void describe(TypeBuilder<InnerMap>& b);
};

}  // namespace kestrel
