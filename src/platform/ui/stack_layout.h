#pragma once
// Stacks the active children of a UI rectangle from its top down, `spacing`
// reference pixels apart, so that a list whose rows are shown and hidden has
// no gaps. A child keeps its x and its own size; it is placed by the top of
// its rectangle, so its pivot should be at its top edge (y 1) and its anchor
// at the parent's top. Children without a UIRect are passed over.

#include "platform/core/component.h"

namespace kestrel {

class StackLayout : public Component {
  KESTREL_COMPONENT(StackLayout)
 public:
  float spacing = 0;

  // After every Update, so rows shown or hidden this frame are placed before drawing.
  void LateUpdate();

  static void describe(TypeBuilder<StackLayout>& b);
};

}  // namespace kestrel
