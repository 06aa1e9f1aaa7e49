/*
 * Stateless steps for a projectile's frame: aimPoint picks the goal, turnToward rotates to it, fly
 * moves and fills the hit that strike turns into damage. Rotation must come before fly for a turn
 * to affect that frame's path.
 */
#include "enemies/enemy_shot.h"

#include "mission/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "sound/sound_manager.h"

namespace kestrel::enemyshot {

namespace {
GameObject* firstChild(GameObject* g) {
  if (!g || g->transform().childCount() == 0) return nullptr;
  return &g->transform().getChild(0).gameObject();
}

bool hitsPlayer(const RaycastHit& hit) {
  const GameObject* struck = hit.gameObject();
  return struck && (struck->compareTag("Player") || struck->compareTag("PlayerPart"));
}
}  // namespace

GameObject* aimPoint(World& world, const GameManager* mission) {
  if (mission)
    if (GameObject* aim = firstChild(mission->MyPlayer.get())) return aim;
  return firstChild(world.findWithTag("Player"));
}

void turnToward(Transform& t, Vector3 goal, float fraction) {
  const Vector3 to = goal - t.position();
  // Within a millionth of a unit there is no usable direction to look along, so the rotation
  // stays.
  if (to.sqrMagnitude() > 1e-12f) t.setRotation(slerp(t.rotation(), Quaternion::lookRotation(to), fraction));
}

bool fly(Transform& t, float speed, float dt, Vector3 prevPos, Vector3& at, float& rayLength,
         RaycastHit& hit) {
  const Vector3 forward = t.forward();
  at = t.position() + forward * (speed * dt);
  t.setPosition(at);
  // If prevPos is the frame's starting point, 200 units a second over 0.02 s moves 4 units and
  // casts 12 beyond the new position.
  rayLength = 3 * distance(at, prevPos);
  return Physics::raycast(at, forward, rayLength, hit);
}

void strike(const RaycastHit& hit, GameManager* mission, float damage) {
  // Without a mission, a hit on the player costs nothing.
  if (hitsPlayer(hit) && mission) mission->SetDamageToPlayerHealth(damage);
}

void applySoundPreference(GameObject& object) {
  if (AudioSource* source = object.getComponent<AudioSource>()) source->setEnabled(soundPreferenceOn());
}

}  // namespace kestrel::enemyshot
