/*
 * Flies one launched missile from its start delay to its blast. Start sets speed, lifetime, damage
 * and homing strength by kind and queues StartMoving and DestroyMissile by name. Once moving,
 * Update steers, speeds up, steps forward and casts a ray ahead, in that order. A close hit
 * damages the struck unit and runs DestroyMissile, which otherwise comes when the lifetime ends.
 * The target, CurrentMissile and StayDelayTimeAfterFire have to be set before Start, which derives
 * the flight from them.
 */
#include "weapons/missile_script.h"

#include <limits>
#include <vector>

#include "enemies/enemy_ai_script.h"
#include "platform/camera/camera.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "sound/sound_manager.h"

namespace kestrel {

// Both terms are neutral at 100, which gives 15. A target 200 away makes a = 20 and the result
// 12.5, one 40 away makes a = -20 and 18.75; a cruise speed of 50 halves the result.
float MissileScript::homingStrength(float d, float F) {
  // Far targets and slow missiles turn more gently; beyond 100 units the
  // distance counts less, beyond cruise speed 100 the speed counts more.
  const float a = d > 100 ? (d - 100) / 5 : (d - 100) / 3;
  const float b = F > 100 ? 2 * (F - 100) : F - 100;
  return 15.0f * 100.0f / (100.0f + a) * (100.0f + b) / 100.0f;
}

void MissileScript::Start() {
  speed = 5;
  isMoving = false;
  homingSensitivity = 0;
  player = world().findWithTag("Player");
  soundManager = world().findObjectOfType<SoundManager>();
  SpeedOfMissile = 100;
  PrevPos = transform().position();

  float lifetime = 5;
  switch (CurrentMissile) {
    case MissileTypes::ThinFastSpeed:
      FinalSpeed = 100;
      lifetime = 5;
      MissileHitPower = 200;
      radius = 20;
      break;
    case MissileTypes::mediamNormalSpeed:
      FinalSpeed = 50;
      lifetime = 8;
      MissileHitPower = 400;
      radius = 35;
      break;
    case MissileTypes::ThickSlowSpeed: {
      // The heavy missile keeps some of the helicopter's own speed.
      Rigidbody* body = player ? player->getComponent<Rigidbody>() : nullptr;
      const float v = body ? body->velocity().magnitude() : 0.0f;
      FinalSpeed = (v + SpeedOfMissile / 3) * 1.5f;
      lifetime = 10;
      MissileHitPower = 800;
      radius = 50;
      break;
    }
  }
  // Both timers begin here, so the start delay uses up part of the lifetime.
  invoke("DestroyMissile", lifetime);
  invoke("StartMoving", StayDelayTimeAfterFire);

  // Without a target there is nothing to home on: the strength stays 0.
  if (target)
    FinalHomingSens =
        homingStrength(kestrel::distance(transform().position(), target->transform().position()), FinalSpeed);
  // This comes after the strength is worked out, which therefore uses the lower speed. With the
  // helicopter at rest FinalSpeed is 50 there and 75 from here on.
  if (CurrentMissile == MissileTypes::ThickSlowSpeed) {
    FinalHomingSens *= 3;
    FinalSpeed *= 1.5f;
  }
}

void MissileScript::StartMoving() { isMoving = true; }

void MissileScript::Update() {
  if (!isMoving) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  if (GameObject* aim = target.get()) {
    const Vector3 goal = aim->transform().position();
    DistanceFormPlayer = player ? kestrel::distance(t.position(), player->transform().position())
                                : std::numeric_limits<float>::infinity();
    // DistanceFormtarget starts at 0 and is refreshed only in this branch. A missile first seen 20
    // or more units from the player, or one whose last measured distance fell below 50, therefore
    // turns straight to the goal with lookAt.
    if (DistanceFormPlayer < 20 || DistanceFormtarget >= 50) {
      // Starts from 0 every frame and does not build up: at dt = 0.02 it is 0.3 of
      // FinalHomingSens.
      homingSensitivity = mathf::lerp(0, FinalHomingSens, 15 * dt);
      const Vector3 toGoal = goal - t.position();
      // A missile sitting on its goal has no direction to look in, so it keeps its rotation.
      if (toGoal.sqrMagnitude() > 1e-12f)
        t.setRotation(slerp(t.rotation(), Quaternion::lookRotation(toGoal), homingSensitivity * dt));
      DistanceFormtarget = kestrel::distance(t.position(), goal);
    } else {
      t.lookAt(goal);
    }
  }
  speed = mathf::lerp(speed, FinalSpeed, 5 * dt);
  const Vector3 forward = t.forward();
  t.setPosition(t.position() + forward * (speed * dt));
  const Vector3 at = t.position();
  // Twice this frame's step: at speed 100 and dt = 0.02 the ray reaches 4 units ahead.
  raycastLength = 2 * kestrel::distance(at, PrevPos);

  if (Physics::raycast(at, forward, raycastLength, hit, layerMask.value)) {
    GameObject* struck = hit.gameObject();
    if (kestrel::distance(hit.point, at) < 5 && !struck->compareTag("Player")) {
      isMoving = false;
      EnemyAIScript* unit = struck->getComponent<EnemyAIScript>();
      if (unit && !unit->isDestroyed && unit->enabled()) unit->TakeDamage(MissileHitPower);
      if (IsTempTarget) {
        IsTempTarget = false;
        if (GameObject* stand = target.get()) world().destroy(*stand);
      }
      DestroyMissile();
      // An impact does not wait out the 1.5 seconds that DestroyMissile allows.
      world().destroy(gameObject());
    }
    // Set after the detonation: an impact's blast centre is the previous frame's.
    IsThereAnyHitPoint = true;
  } else {
    IsThereAnyHitPoint = false;
  }
  PrevPos = t.position();
}

void MissileScript::DestroyMissile() {
  if (IsTempTarget)
    if (GameObject* stand = target.get()) world().destroy(*stand);
  const Vector3 centre = IsThereAnyHitPoint ? hit.point : transform().position();
  if (GameObject* effect = Explosion.get()) world().instantiate(*effect, centre, Quaternion::identity());
  // Stops Update, so a missile whose lifetime ended cannot strike anything while it waits to be
  // removed.
  isMoving = false;
  if (SoundManager* sound = soundManager.get()) sound->PlayBlastSound(transform());

  std::vector<Collider*> inBlast;
  Physics::overlapSphere(centre, radius, inBlast);
  // Once per collider: a unit with two colliders in the blast is hit twice.
  for (Collider* c : inBlast) {
    EnemyAIScript* unit = c->gameObject().getComponent<EnemyAIScript>();
    // Units with IsHeliAlreadyCounted set are spared by the blast, though a direct hit in Update
    // does not look at that flag.
    if (unit && !unit->isDestroyed && unit->enabled() && !unit->IsHeliAlreadyCounted)
      unit->TakeDamage(MissileHitPower);
  }

  Transform& t = transform();
  for (int i = 0; i < 2 && i < t.childCount(); ++i) t.getChild(i).gameObject().setActive(false);
  world().destroy(gameObject(), 1.5f);
  Time::setTimeScale(1);
}

void MissileScript::camSwitch() {
  GameObject* second = world().findWithTag("cam2");
  Camera* cam2 = second ? second->getComponent<Camera>() : nullptr;
  if (!cam2 || !cam2->enabled()) return;
  GameObject* main = world().findWithTag("MainCamera");
  if (Camera* cam = main ? main->getComponent<Camera>() : nullptr) cam->setEnabled(true);
  cam2->setEnabled(false);
  Time::setTimeScale(1);
}

// Paired with OnTriggerExit, which waits for the count to fall back to 0.
void MissileScript::OnTriggerEnter(Collider&) { ++Colliders; }

void MissileScript::OnTriggerExit(Collider&) {
  --Colliders;
  // Clear of everything it was launched among: from now on it is solid.
  if (Colliders <= 0)
    if (BoxCollider* box = gameObject().getComponent<BoxCollider>()) box->setTrigger(false);
}

// Start passes StartMoving and DestroyMissile to invoke as strings, so renaming either means
// changing both places.
void MissileScript::describe(TypeBuilder<MissileScript>& b) {
  b.field<&MissileScript::CurrentMissile>(
      "CurrentMissile", {{"ThinFastSpeed", 0}, {"mediamNormalSpeed", 1}, {"ThickSlowSpeed", 2}});
  KESTREL_FIELD(b, player);
  KESTREL_FIELD(b, isMoving);
  KESTREL_FIELD(b, speed);
  KESTREL_FIELD(b, radius);
  KESTREL_FIELD(b, homingSensitivity);
  KESTREL_FIELD(b, FinalHomingSens);
  KESTREL_FIELD(b, StayDelayTimeAfterFire);
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, Explosion);
  KESTREL_FIELD(b, IsThereAnyHitPoint);
  KESTREL_FIELD(b, Colliders);
  KESTREL_FIELD(b, DistanceFormtarget);
  KESTREL_FIELD(b, FinalSpeed);
  KESTREL_FIELD(b, MissileHitPower);
  KESTREL_FIELD(b, DistanceFormPlayer);
  KESTREL_FIELD(b, layerMask);
  KESTREL_FIELD(b, soundManager);
  KESTREL_FIELD(b, SpeedOfMissile);
  KESTREL_FIELD(b, raycastLength);
  KESTREL_FIELD(b, PrevPos);
  KESTREL_FIELD(b, IsTempTarget);
  KESTREL_METHOD(b, StartMoving);
  KESTREL_METHOD(b, DestroyMissile);
  KESTREL_METHOD(b, camSwitch);
}

}  // namespace kestrel
