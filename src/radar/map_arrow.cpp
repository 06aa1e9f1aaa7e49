/*
 * Turns the radar's arrow by handing a quaternion's z angle to setScreenTurn.
 */
#include "radar/map_arrow.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "radar/screen_turn.h"

namespace kestrel {

UIRect* MapArrow::ArrowRect() {
  // A failed lookup is not remembered, so the next call searches and logs again.
  if (!_arrowRect) {
    _arrowRect = gameObject().getComponent<UIRect>();
    if (!_arrowRect) Log::error("MapArrow must be attached to an image with a UIRect");
  }
  return _arrowRect.get();
}

void MapArrow::rotate(Quaternion quat) {
  UIRect* r = ArrowRect();
  if (!r) return;
  setScreenTurn(*r, quat.eulerAngles().z);
}

void MapArrow::describe(TypeBuilder<MapArrow>& b) { KESTREL_FIELD(b, _arrowRect); }

}  // namespace kestrel
