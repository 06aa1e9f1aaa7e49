#pragma once
// A bullet or a bomb of the player's: it flies straight along its forward
// axis (turning to face its target every frame when it has one), looks a
// little ahead with a ray, and at the first thing the ray meets it deals 5
// damage to an enemy unit there and disappears. Gone after 3.5 s whatever happens.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"

namespace kestrel {

class BulletScript : public Component {
  KESTREL_COMPONENT(BulletScript)
  static constexpr bool kReadsTransformEachUpdate = true;  // fetched ahead in the update loop
 public:
  static constexpr float kLifetime = 3.5f;  // seconds
  static constexpr float kDamage = 5;

  bool IsMoving = false;
  float BulletOrBombSpeed = 0;  // units a second: 150 for a bomb, else 200
  Ref<GameObject> target;       // chased when set
  float raycastLength = 0;
  Vector3 PrevPos;

  void Awake();
  void Update();

  static void describe(TypeBuilder<BulletScript>& b);
};

}  // namespace kestrel
