#pragma once
// Moves a point-anchored HUD piece so that its rectangle's centre lies on a
// screen point, for tests of what must keep off the HUD.

#include "platform/core/game_object.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {

inline void moveOver(GameObject& piece, Vector2 screenPoint) {
  UIRect& r = *piece.getComponent<UIRect>();
  const Rect at = r.screenRect();
  const float scale = at.width / r.size.x;  // screen pixels per reference pixel
  r.localPosition +=
      Vector2{(screenPoint.x - at.center().x) / scale, -(screenPoint.y - at.center().y) / scale};
}

}  // namespace kestrel::test
