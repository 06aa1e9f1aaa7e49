#pragma once
// What the enemies' projectiles share: where they aim on the player's
// helicopter, how they turn and fly a frame with their look-ahead ray, what
// counts as a hit on the player, and the "sound" preference on their own
// audio source.

#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace kestrel {

class GameManager;

namespace enemyshot {

// The aim point: the first child of the mission's flown helicopter, else the
// first child of the object tagged "Player"; null when neither exists.
GameObject* aimPoint(World& world, const GameManager* mission);

// Turns `t` part of the way (a slerp by `fraction`) to face `goal`; a goal
// where it stands keeps the rotation.
void turnToward(Transform& t, Vector3 goal, float fraction);

// One frame of flight: `speed * dt` along the forward axis to `at`, then the
// look-ahead ray from there, three times as long as the way from `prevPos`,
// into `rayLength` and `hit`. The ray meets every collider, triggers and other
// projectiles among them. True when it struck something.
bool fly(Transform& t, float speed, float dt, Vector3 prevPos, Vector3& at, float& rayLength,
         RaycastHit& hit);

// A hit on the player's helicopter (its root or a part) costs the player `damage`.
void strike(const RaycastHit& hit, GameManager* mission, float damage);

// The object's own audio source, if any, plays only with sound on.
void applySoundPreference(GameObject& object);

}  // namespace enemyshot
}  // namespace kestrel
