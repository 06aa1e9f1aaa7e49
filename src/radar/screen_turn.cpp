/*
 * Subtracts the parents' turn from the wanted angle and wraps the remainder: 350 degrees under
 * parents at 20 gives 330, stored as -30.
 */
#include "radar/screen_turn.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

void setScreenTurn(UIRect& r, float degrees) {
  const Transform* parent = r.transform().parent();
  const float parents = parent ? uiTurn(parent->gameObject()) : 0;
  float own = std::fmod(degrees - parents, 360.0f);
  if (own > 180) own -= 360;
  if (own <= -180) own += 360;
  r.rotation = own;
}

}  // namespace kestrel
