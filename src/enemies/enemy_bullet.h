#pragma once
// A bullet fired at the player by an enemy unit: it flies along its forward
// axis at 200 units a second, turning toward the player's aim point (exactly
// every frame when guided, gently otherwise until it has come within 3
// units), looks three steps ahead with a ray, and ends at the first collider
// the ray meets; a hit on the player's helicopter costs the player 7 health.
// Gone after 3 s whatever happens.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace kestrel {

class GameManager;
class SoundManager;

class EnemyBullet : public Component {
  KESTREL_COMPONENT(EnemyBullet)
  static constexpr bool kReadsTransformEachUpdate = true;  // fetched ahead in the update loop
 public:
  static constexpr float kSpeed = 200;       // units a second
  static constexpr float kLifetime = 3;      // seconds
  static constexpr float kDamage = 7;        // to the player, per hit
  static constexpr float kTurnRate = 0.75f;  // slerp factor per second, unguided
  static constexpr float kCloseRange = 3;    // within this of the aim point it stops turning

  bool isMoving = false;
  float speed = kSpeed;
  float homingSensitivity = 15;
  bool IsGuidedBullet = false;
  Ref<GameObject> Myplayer;  // the aim point
  Ref<SoundManager> soundManager;
  Ref<GameManager> gameManager;
  bool FireToPlayer = false;
  float raycastLength = 0;
  Vector3 PrevPos;
  RaycastHit hit;

  void Start();
  void Update();

  static void describe(TypeBuilder<EnemyBullet>& b);
};

}  // namespace kestrel
