/*
 * Finds the rectangle of its own object on first request and keeps it for later calls.
 */
#include "radar/marker_group.h"

#include "platform/core/game_object.h"

namespace kestrel {

UIRect* MarkerGroup::MarkerGroupRect() {
  if (!_groupRect) _groupRect = gameObject().getComponent<UIRect>();
  return _groupRect.get();
}

void MarkerGroup::describe(TypeBuilder<MarkerGroup>& b) { KESTREL_FIELD(b, _groupRect); }

}  // namespace kestrel
