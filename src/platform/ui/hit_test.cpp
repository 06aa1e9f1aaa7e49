#include "platform/ui/hit_test.h"

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tree.h"

namespace kestrel {

Button* hitTest(World& world, Vector2 screenPoint) {
  // The last match in draw order is the one drawn on top.
  Button* top = nullptr;
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& placement, const Canvas&) {
    Button* b = object.getComponent<Button>();
    if (b && b->interactable && b->isActiveAndEnabled() && placement.contains(screenPoint)) top = b;
  });
  return top;
}

}  // namespace kestrel
