/*
 * Carries one shot from aiming to impact. Start points it at the player's aim point and books its
 * removal; Update then steers it, moves it through the shared enemyshot helpers and, on a hit,
 * applies the damage and removes it. FireToPlayer is a latch that Start sets and Update clears
 * near the aim point.
 */
#include "enemies/enemy_bullet.h"

#include "enemies/enemy_shot.h"
#include "mission/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "sound/sound_manager.h"

namespace kestrel {

void EnemyBullet::Start() {
  isMoving = true;
  speed = kSpeed;
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  if (GameManager* gm = gameManager.get()) soundManager = gm->soundManager;
  Myplayer = enemyshot::aimPoint(world(), gameManager.get());
  if (GameObject* aim = Myplayer.get()) transform().lookAt(aim->transform().position());
  world().destroy(gameObject(), kLifetime);
  homingSensitivity = 15;
  FireToPlayer = true;
  enemyshot::applySoundPreference(gameObject());
  PrevPos = transform().position();
}

void EnemyBullet::Update() {
  if (!isMoving) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  // Without an aim point (the player gone) it flies straight on.
  GameObject* aim = Myplayer.get();
  if (aim) {
    const Vector3 goal = aim->transform().position();
    // A guided bullet ignores the latch; an unguided one turns by a small factor, 0.0125 in a
    // frame of 1/60 s.
    if (IsGuidedBullet)
      t.lookAt(goal);
    else if (FireToPlayer)
      enemyshot::turnToward(t, goal, kTurnRate * dt);
  }
  Vector3 at;
  if (enemyshot::fly(t, speed, dt, PrevPos, at, raycastLength, hit)) {
    isMoving = false;
    enemyshot::strike(hit, gameManager.get(), kDamage);
    world().destroy(gameObject());
  }
  PrevPos = at;
  // Tested after the move, so it stops the turning from the next frame on.
  if (aim && distance(aim->transform().position(), at) < kCloseRange) FireToPlayer = false;
}

void EnemyBullet::describe(TypeBuilder<EnemyBullet>& b) {
  KESTREL_FIELD(b, isMoving);
  KESTREL_FIELD(b, speed);
  KESTREL_FIELD(b, homingSensitivity);
  KESTREL_FIELD(b, IsGuidedBullet);
  KESTREL_FIELD(b, Myplayer);
  KESTREL_FIELD(b, soundManager);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, FireToPlayer);
  KESTREL_FIELD(b, raycastLength);
  KESTREL_FIELD(b, PrevPos);
}

}  // namespace kestrel
