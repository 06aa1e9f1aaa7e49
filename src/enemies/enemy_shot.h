#pragma once
// What the enemies' projectiles share: where they aim on the player's
// helicopter, what their look-ahead rays see, what counts as a hit on the
// player, and the "sound" preference on their own audio source.

#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace kestrel {

class GameManager;

namespace enemyshot {

// The aim point: the first child of the mission's flown helicopter, else the
// first child of the object tagged "Player"; null when neither exists.
GameObject* aimPoint(World& world, const GameManager* mission);

// Every layer but "Projectile": a volley flies in file along one line, and
// each shot's look-ahead would otherwise end on the one ahead of it.
uint32_t rayMask();

// The collider hit belongs to the player's helicopter (its root or a part).
bool hitsPlayer(const RaycastHit& hit);

// The object's own audio source, if any, plays only with sound on.
void applySoundPreference(GameObject& object);

}  // namespace enemyshot
}  // namespace kestrel
