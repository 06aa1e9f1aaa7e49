#pragma once
// The flight of an enemy helicopter or fighter jet, without physics: every
// frame it turns smoothly toward one waypoint object and flies forward at a
// constant speed. Far from the player (beyond TogglingTargetDistance) the
// waypoint is put on the player after every physics step (chase); near it,
// the waypoint jumps between random points of a box placed on the player
// (circle), each at least 30 units from the last. A ray ahead lifts the
// waypoint over scenery and other enemy aircraft.

#include <string>

#include "platform/camera/ray.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace kestrel {

class EnemyAIScript;
class GameManager;
class HelicopterController;

class EnemyHeliOrFighterJetMovement : public Component {
  KESTREL_COMPONENT(EnemyHeliOrFighterJetMovement)
 public:
  static constexpr float kMinWaypointStep = 30;  // a new waypoint lies at least this far from the last
  static constexpr float kReached = 12;          // a waypoint this close is replaced
  static constexpr float kClimbRange = 25;       // obstacles nearer than this lift the waypoint
  static constexpr float kClimb = 10;            // that far above the hit point
  static constexpr float kLookAhead = 35;        // ray length after seeing something other than scenery
  static constexpr float kChaseEnd = 10;         // the chase ends this close to the player
  // Draws in one go before giving up and leaving the waypoint where it is
  // (a box too small to hold a point 30 units away would draw forever).
  static constexpr int kMaxDraws = 100;

  Ref<GameObject> target;  // the waypoint
  Ref<GameObject> Player;
  Vector3 LimitDistanceMax{40, 20, 40};
  Vector3 LimitDistanceMin{-40, -20, -40};
  float homingSensitivity = 1.2f;
  float FinalSpeed = 15;  // units a second
  float RaycastLength = 20;
  float MaxDistanceFromPlayer = 80;
  float TogglingTargetDistance = 50;
  float DistanceFormtarget = 0;
  float DistanceFromPlayer = 0;
  float EnemyTargetDistanceFromPlayer = 0;
  float OrgRayLenght = 0;
  float HeliMaxHeight = 0;
  int WPIndex = 0;
  Ref<GameManager> gameManager;
  Ref<EnemyAIScript> enemyTankAI;  // the aircraft's own unit
  bool TogglingTheTarget = false;
  RaycastHit hitForFire;
  Ray ray;
  Ref<HelicopterController> heliController;
  float speedMultiplier = 1;

  void Start();
  void Update();
  void FixedUpdate();

  void CreateNextTargetPoint();
  void ChangeDirectionOnAttack();

  static void describe(TypeBuilder<EnemyHeliOrFighterJetMovement>& b);

 private:
  bool inPlay() const;
  // The obstacle ray, past the aircraft's own colliders.
  bool castAhead(Vector3 origin, Vector3 direction, float length);
};

}  // namespace kestrel
