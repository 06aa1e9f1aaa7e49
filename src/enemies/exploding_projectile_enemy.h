#pragma once
// A self-guided shell: it flies along its forward axis at 150 units a second,
// turning hard toward the player until it gets within 4 units or starts to
// draw away, and stops homing for good then. Each physics step a ray along
// the way it came since the last step finds what it struck; contacts with
// anything but effects and bullets count too. What an impact does depends on
// the template (Missile, explodeOnTimer); it explodes 3 s after start in any
// case, and deals no damage itself.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Collider;
class Rigidbody;
struct Collision;

class ExplodingProjectileEnemy : public Component {
  KESTREL_COMPONENT(ExplodingProjectileEnemy)
 public:
  static constexpr float kSpeed = 150;          // units a second
  static constexpr float kFuse = 3;             // seconds until Explode
  static constexpr float kKeepAfterImpact = 5;  // seconds a Missile shell stays after its impact
  static constexpr float kFaceAfter = 0.05f;    // seconds before it faces along its velocity
  static constexpr float kNear = 4;             // within this of the player it stops homing

  LayerMask mask;  // what the impact ray can hit
  Ref<GameObject> explosionTemplate;
  Ref<Rigidbody> thisBody;
  Ref<Collider> thisCollider;
  Ref<GameObject> particleKillGroup;  // effects switched off at impact
  bool LookRotation = true;           // face along the body's velocity
  bool Missile = false;
  bool explodeOnTimer = false;
  float homingSensitivity = 10;
  float timer = 0;  // seconds since start
  float PrevDistance = 0;
  bool Ismoving = false;
  Vector3 previousPosition;
  Ref<GameObject> player;  // the object tagged "Player"

  void Start();
  void Update();
  void FixedUpdate();
  void OnCollisionEnter(const Collision& collision);

  // The impact ray from where the shell was at the last physics step to where it is.
  void CheckCollision(Vector3 prevPos);
  void Explode();

  static void describe(TypeBuilder<ExplodingProjectileEnemy>& b);

 private:
  void impact();
};

}  // namespace kestrel
