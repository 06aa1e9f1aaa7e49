#include "platform/ui/ui_rect.h"

namespace kestrel {

void UIRect::describe(TypeBuilder<UIRect>& b) {
  // Negative sizes shrink a stretched rectangle; a rectangle is never laid out smaller than nothing.
  KESTREL_FIELD(b, size);
  KESTREL_FIELD(b, pivot);
  b.field<&UIRect::anchorMin>("anchor").atLeast(0).atMost(1);
  KESTREL_FIELD(b, anchorMin).atLeast(0).atMost(1);
  KESTREL_FIELD(b, anchorMax).atLeast(0).atMost(1);
  KESTREL_FIELD(b, localPosition);
  KESTREL_FIELD(b, rotation);
  KESTREL_FIELD(b, fullScreen);
  KESTREL_FIELD(b, fitInside);
  KESTREL_FIELD(b, hudScale);
  KESTREL_FIELD(b, hudMinWidth).atLeast(0);
}

}  // namespace kestrel
