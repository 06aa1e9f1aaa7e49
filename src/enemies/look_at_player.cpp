/*
 * Finds the player once at start, then at each physics step aims at a point with the player's x
 * and z but the object's own height, which keeps the facing level.
 */
#include "enemies/look_at_player.h"

#include "platform/core/world.h"

namespace kestrel {

void LookAtPlayer::Start() { Player = world().findWithTag("Player"); }

void LookAtPlayer::FixedUpdate() {
  GameObject* player = Player.get();
  if (!player || CurrentObject != Obj::turret) return;
  Transform& t = transform();
  const Vector3 p = player->transform().position();
  t.lookAt(Vector3(p.x, t.position().y, p.z));
}

void LookAtPlayer::describe(TypeBuilder<LookAtPlayer>& b) {
  KESTREL_FIELD(b, Player);
  b.field<&LookAtPlayer::CurrentObject>("CurrentObject", {{"turret", 0}});
}

}  // namespace kestrel
