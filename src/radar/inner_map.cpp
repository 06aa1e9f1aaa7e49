#include "radar/inner_map.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui_layout.h"

namespace kestrel {

UIRect* InnerMap::InnerMapRect() {
  if (!_innerMapRect) _innerMapRect = gameObject().getComponent<UIRect>();
  return _innerMapRect.get();
}

float InnerMap::getMapRadius() {
  // The rectangle as laid out now, back in UI units: stretched anchors give it
  // the size of its parent, which only the layout knows.
  const UiPlacement at = placeUi(gameObject());
  const float s = at.scale > 0 ? at.scale : 1;
  const UIRect* r = InnerMapRect();
  const Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
  // The bottom-left corner seen from the pivot.
  const float x = -pivot.x * at.rect.width / s, y = -pivot.y * at.rect.height / s;
  return std::min(std::fabs(x), std::fabs(y));
}

void InnerMap::describe(TypeBuilder<InnerMap>& b) { KESTREL_FIELD(b, _innerMapRect); }

}  // namespace kestrel
