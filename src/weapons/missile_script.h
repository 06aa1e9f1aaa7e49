#pragma once
// A guided missile of the player's: it waits its start delay, accelerates to
// its kind's cruise speed and steers at its target with a homing strength
// worked out at launch, looking a little ahead with a ray every frame. It
// detonates on an impact within 5 units or when its lifetime ends, and its
// blast damages every enemy unit within the kind's radius.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/physics/physics.h"

namespace kestrel {

class SoundManager;

class MissileScript : public Component {
  KESTREL_COMPONENT(MissileScript)
 public:
  enum class MissileTypes : int { ThinFastSpeed = 0, mediamNormalSpeed = 1, ThickSlowSpeed = 2 };

  MissileTypes CurrentMissile = MissileTypes::ThinFastSpeed;
  Ref<GameObject> player;  // the object tagged "Player"
  bool isMoving = false;
  float speed = 0;
  float radius = 0;  // blast radius
  float homingSensitivity = 0;
  float FinalHomingSens = 0;
  float StayDelayTimeAfterFire = 0;  // seconds before it moves
  Ref<GameObject> target;
  Ref<GameObject> Explosion;  // template
  bool IsThereAnyHitPoint = false;
  int Colliders = 0;  // trigger overlaps under way
  float DistanceFormtarget = 0;
  float FinalSpeed = 0;
  float MissileHitPower = 0;
  float DistanceFormPlayer = 0;
  LayerMask layerMask;             // what the look-ahead ray can hit
  Ref<SoundManager> soundManager;  // optional: a silent blast without one
  float SpeedOfMissile = 100;
  float raycastLength = 0;
  Vector3 PrevPos;
  bool IsTempTarget = false;  // the target is the launcher's stand-in, removed at detonation
  RaycastHit hit;

  // Homing strength for a target `d` away and a cruise speed `F` (before the slow kind's extra).
  static float homingStrength(float d, float F);

  void Start();
  void Update();
  void OnTriggerEnter(Collider& other);
  void OnTriggerExit(Collider& other);

  void StartMoving();
  void DestroyMissile();
  void camSwitch();

  static void describe(TypeBuilder<MissileScript>& b);
};

}  // namespace kestrel
