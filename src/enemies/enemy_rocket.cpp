/*
 * Carries one rocket from aiming to explosion. Start aims it and sets a timer on DestroyMissile;
 * Update steers, moves and tests for a hit, which calls DestroyMissile early. IsThereAnyHitPoint
 * links the two, telling DestroyMissile whether the explosion belongs at the ray's hit or at the
 * rocket.
 */
#include "enemies/enemy_rocket.h"

#include "enemies/enemy_shot.h"
#include "mission/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "sound/sound_manager.h"

namespace kestrel {

void EnemyRocket::Start() {
  isMoving = true;
  // A template offset of 10 gives 65 units a second.
  speed = MissileSpeedOffSet + kBaseSpeed;
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  if (GameManager* gm = gameManager.get()) {
    soundManager = gm->soundManager;
    Explosion = gm->ExplosionTemplate;
  }
  Myplayer = enemyshot::aimPoint(world(), gameManager.get());
  if (GameObject* aim = Myplayer.get()) transform().lookAt(aim->transform().position());
  invoke("DestroyMissile", kLifetime);
  homingSensitivity = 15;
  FireToPlayer = true;
  enemyshot::applySoundPreference(gameObject());
  PrevPos = transform().position();
}

void EnemyRocket::Update() {
  if (!isMoving) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  if (GameObject* aim = Myplayer.get()) {
    const Vector3 goal = aim->transform().position();
    if (IsGuidedMissile)
      t.lookAt(goal);
    else
      enemyshot::turnToward(t, goal, kTurnRate * dt);
  }
  Vector3 at;
  if (enemyshot::fly(t, speed, dt, PrevPos, at, raycastLength, hit)) {
    isMoving = false;
    // Has to be set before DestroyMissile runs, or the explosion would appear at the rocket
    // instead of the hit point.
    IsThereAnyHitPoint = true;
    enemyshot::strike(hit, gameManager.get(), kDamage);
    DestroyMissile();
    // Removes the rocket now, without the kTail wait that DestroyMissile asks for.
    world().destroy(gameObject());
  } else {
    IsThereAnyHitPoint = false;
  }
  PrevPos = at;
}

void EnemyRocket::DestroyMissile() {
  if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->stop();
  const Vector3 at = IsThereAnyHitPoint ? hit.point : transform().position();
  world().destroy(gameObject(), kTail);
  // Without an explosion template the rocket ends with no effect.
  if (GameObject* effect = Explosion.get()) world().instantiate(*effect, at, Quaternion::identity());
  // Unseen from here on; it keeps flying (and may still hit) until removed.
  Transform& t = transform();
  // Only children are switched off, so this component on the parent goes on updating. The
  // childCount test allows for a rocket with fewer than two.
  for (int i = 0; i < 2 && i < t.childCount(); ++i) t.getChild(i).gameObject().setActive(false);
}

// DestroyMissile is also the name Start passes to invoke as a string, so a rename has to change
// both.
void EnemyRocket::describe(TypeBuilder<EnemyRocket>& b) {
  KESTREL_FIELD(b, isMoving);
  KESTREL_FIELD(b, IsThereAnyHitPoint);
  KESTREL_FIELD(b, speed);
  KESTREL_FIELD(b, homingSensitivity);
  KESTREL_FIELD(b, IsGuidedMissile);
  KESTREL_FIELD(b, Myplayer);
  KESTREL_FIELD(b, Explosion);
  KESTREL_FIELD(b, soundManager);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, FireToPlayer);
  KESTREL_FIELD(b, MissileSpeedOffSet);
  KESTREL_FIELD(b, raycastLength);
  KESTREL_FIELD(b, PrevPos);
  KESTREL_METHOD(b, DestroyMissile);
}

}  // namespace kestrel
