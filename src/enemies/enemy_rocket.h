#pragma once
// A rocket fired at the player by an enemy unit: it flies along its forward
// axis at 55 units a second plus its template's offset, turning toward the
// player's aim point (exactly every frame when guided, gently otherwise, for
// its whole flight), and looks three steps ahead with a ray. The first
// collider the ray meets ends it with an explosion; a hit on the player's
// helicopter costs the player 20 health. After 8 s it blows up in the air
// (DestroyMissile) and flies on unseen for the half second before it is
// removed, still able to hit.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace kestrel {

class GameManager;
class SoundManager;

class EnemyRocket : public Component {
  KESTREL_COMPONENT(EnemyRocket)
  static constexpr bool kReadsTransformEachUpdate = true;  // fetched ahead in the update loop
 public:
  static constexpr float kBaseSpeed = 55;  // units a second, before the offset
  static constexpr float kLifetime = 8;    // seconds until DestroyMissile
  static constexpr float kTail = 0.5f;     // seconds from DestroyMissile to removal
  static constexpr float kDamage = 20;     // to the player, per hit
  static constexpr float kTurnRate = 1;    // slerp factor per second, unguided

  bool isMoving = false;
  bool IsThereAnyHitPoint = false;
  float speed = kBaseSpeed;
  float homingSensitivity = 15;
  bool IsGuidedMissile = false;
  Ref<GameObject> Myplayer;   // the aim point
  Ref<GameObject> Explosion;  // template, the mission's
  Ref<SoundManager> soundManager;
  Ref<GameManager> gameManager;
  bool FireToPlayer = false;
  float MissileSpeedOffSet = 0;  // added to the base speed
  float raycastLength = 0;
  Vector3 PrevPos;
  RaycastHit hit;

  void Start();
  void Update();
  // Explodes where the last ray hit (or where it is), hides the rocket's body
  // and trail (its first two children) and removes it half a second later.
  void DestroyMissile();

  static void describe(TypeBuilder<EnemyRocket>& b);
};

}  // namespace kestrel
