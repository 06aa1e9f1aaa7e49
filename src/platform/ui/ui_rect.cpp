#include "platform/ui/ui_rect.h"

namespace kestrel {

void UIRect::describe(TypeBuilder<UIRect>& b) {
  KESTREL_FIELD(b, size).atLeast(0);
  KESTREL_FIELD(b, pivot);
  KESTREL_FIELD(b, anchor);
  KESTREL_FIELD(b, localPosition);
  KESTREL_FIELD(b, rotation);
}

}  // namespace kestrel
