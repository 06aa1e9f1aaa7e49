#pragma once
// Turns its object about the vertical axis, every physics step, to face the
// player's helicopter (found by its tag "Player" at start): a gun or a head
// that follows the player without ever tilting.

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kestrel {

class LookAtPlayer : public Component {
  KESTREL_COMPONENT(LookAtPlayer)
 public:
  enum class Obj : int { turret = 0 };

  Ref<GameObject> Player;
  Obj CurrentObject = Obj::turret;

  void Start();
  void FixedUpdate();

  static void describe(TypeBuilder<LookAtPlayer>& b);
};

}  // namespace kestrel
