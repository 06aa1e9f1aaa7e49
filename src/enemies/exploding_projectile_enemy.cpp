/*
 * Moves a shell by its transform every frame and tests the stretch it covered at every physics
 * step. Ismoving gates the flight in Update, while previousPosition and PrevDistance carry the
 * last physics step's state into the next. A ray hit or a contact ends in impact, whose outcome
 * the template's flags decide; the fuse set in Start runs independently of both.
 */
#include "enemies/exploding_projectile_enemy.h"

#include "enemies/enemy_shot.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace kestrel {

void ExplodingProjectileEnemy::Start() {
  thisBody = gameObject().getComponent<Rigidbody>();
  thisCollider = gameObject().getComponent<Collider>();
  previousPosition = transform().position();
  // The fuse finds its method by this string, so it must match the name registered in describe.
  invoke("Explode", kFuse);
  Ismoving = true;
  player = world().findWithTag("Player");
  // Replaces any value loaded for the field, so each shell starts out homing.
  homingSensitivity = 10;
  if (GameObject* p = player.get())
    PrevDistance = distance(transform().position(), p->transform().position());
}

void ExplodingProjectileEnemy::Update() {
  const float dt = Time::deltaTime();
  // Counts even when the shell has stopped, because FixedUpdate compares it with kFaceAfter.
  timer += dt;
  if (!Ismoving) return;
  Transform& t = transform();
  t.setPosition(t.position() + t.forward() * (kSpeed * dt));
  // At 0.02 s a frame the fraction is 10 * 0.02 = 0.2 of the remaining turn; once
  // homingSensitivity is 0 the shell keeps its heading.
  if (GameObject* p = player.get())
    enemyshot::turnToward(t, p->transform().position(), homingSensitivity * dt);
}

void ExplodingProjectileEnemy::FixedUpdate() {
  Transform& t = transform();
  // Facing a zero velocity keeps the rotation, as Transform::lookAt does.
  if (LookRotation && timer >= kFaceAfter)
    if (Rigidbody* body = thisBody.get()) t.lookAt(t.position() + body->velocity());
  // Must run before previousPosition is renewed below, or the ray would have no length. At 150
  // units a second, a 0.02 s step leaves 3 units to test.
  CheckCollision(previousPosition);
  if (GameObject* p = player.get()) {
    const float d = distance(t.position(), p->transform().position());
    // Passed the player or drawing away: it flies straight from now on.
    if (d < kNear || d > PrevDistance) homingSensitivity = 0;
    PrevDistance = d;
  }
  previousPosition = t.position();
}

void ExplodingProjectileEnemy::CheckCollision(Vector3 prevPos) {
  Transform& t = transform();
  const Vector3 way = t.position() - prevPos;
  const float length = way.magnitude();
  RaycastHit hit;
  if (!Physics::raycast(prevPos, way, length, hit, mask.value)) return;
  // The shell has already moved past the surface when the ray finds it, so it is put back at the
  // point of contact.
  t.setPosition(hit.point);
  Ismoving = false;
  impact();
}

void ExplodingProjectileEnemy::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.gameObject;
  if (other && (other->compareTag("FX") || other->compareTag("bullet"))) return;
  impact();
}

void ExplodingProjectileEnemy::impact() {
  // Without Missile the shell either vanishes at once with no explosion or, with explodeOnTimer,
  // stays until the fuse ends. With Missile it is silenced and stopped first and removed later.
  if (!Missile) {
    if (!explodeOnTimer) world().destroy(gameObject());
    return;  // on a timer: the fuse's explosion follows
  }
  if (Collider* c = thisCollider.get()) c->setEnabled(false);
  if (GameObject* effects = particleKillGroup.get()) effects->setActive(false);
  if (Rigidbody* body = thisBody.get()) body->setVelocity(Vector3::zero());
  world().destroy(gameObject(), kKeepAfterImpact);
}

void ExplodingProjectileEnemy::Explode() {
  // Without a template the shell is just removed.
  if (GameObject* effect = explosionTemplate.get())
    world().instantiate(*effect, transform().position(), Quaternion::identity());
  world().destroy(gameObject());
}

void ExplodingProjectileEnemy::describe(TypeBuilder<ExplodingProjectileEnemy>& b) {
  KESTREL_FIELD(b, mask);
  KESTREL_FIELD(b, explosionTemplate);
  KESTREL_FIELD(b, thisBody);
  KESTREL_FIELD(b, thisCollider);
  KESTREL_FIELD(b, particleKillGroup);
  KESTREL_FIELD(b, LookRotation);
  KESTREL_FIELD(b, Missile);
  KESTREL_FIELD(b, explodeOnTimer);
  KESTREL_FIELD(b, homingSensitivity);
  KESTREL_FIELD(b, timer);
  KESTREL_FIELD(b, PrevDistance);
  KESTREL_FIELD(b, Ismoving);
  KESTREL_FIELD(b, previousPosition);
  KESTREL_FIELD(b, player);
  KESTREL_METHOD(b, Explode);
}

}  // namespace kestrel
