/*
 * Moves a shot by one step each frame, then casts a ray ahead from the new position and spends the
 * shot on the first hit.
 */
#include "weapons/bullet_script.h"

#include "enemies/enemy_ai_script.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace kestrel {

void BulletScript::Awake() {
  IsMoving = true;
  world().destroy(gameObject(), kLifetime);
  BulletOrBombSpeed = gameObject().compareTag("bomb") ? 150.0f : 200.0f;
  PrevPos = transform().position();
}

void BulletScript::Update() {
  if (!IsMoving) return;
  Transform& t = transform();
  // Turned before forward is read, so that this frame's step already heads for the target.
  if (GameObject* chased = target.get()) t.lookAt(chased->transform().position());
  const Vector3 forward = t.forward();
  const Vector3 at = t.position() + forward * (BulletOrBombSpeed * Time::deltaTime());
  t.setPosition(at);
  // At 200 units a second and a 0.02 s frame the step is 4 units and the ray 10, reaching past the
  // next step.
  raycastLength = 2.5f * distance(at, PrevPos);
  RaycastHit hit;
  if (Physics::raycast(at, forward, raycastLength, hit)) {
    IsMoving = false;
    EnemyAIScript* unit = hit.gameObject()->getComponent<EnemyAIScript>();
    // A disabled unit takes no damage, yet the shot is still used up.
    if (unit && unit->enabled()) unit->TakeDamage(kDamage);
    world().destroy(gameObject());
  }
  PrevPos = at;
}

void BulletScript::describe(TypeBuilder<BulletScript>& b) {
  KESTREL_FIELD(b, IsMoving);
  KESTREL_FIELD(b, BulletOrBombSpeed);
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, raycastLength);
  KESTREL_FIELD(b, PrevPos);
}

}  // namespace kestrel
