/*
 * Places child rows one under another by keeping a running offset from the parent's top.
 */
#include "platform/ui/stack_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

void StackLayout::describe(TypeBuilder<StackLayout>& b) { KESTREL_FIELD(b, spacing); }

void StackLayout::LateUpdate() {
  Transform& parent = transform();
  float top = 0;
  for (int i = 0; i < parent.childCount(); ++i) {
    GameObject& row = parent.getChild(i).gameObject();
    if (!row.activeSelf()) continue;
    UIRect* r = row.getComponent<UIRect>();
    if (!r) continue;
    // Negative moves a row down. Rows 20 and 30 high with spacing 5 land at 0 and -25.
    r->localPosition.y = -top;
    top += r->size.y + spacing;
  }
}

}  // namespace kestrel
