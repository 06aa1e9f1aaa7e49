/*
 * Flies an aircraft by turning it toward a waypoint object and moving it forward. Start finds the
 * mission, the player and the aircraft's own unit, then places the first waypoint. Update looks
 * for obstacles, turns, replaces a spent waypoint and moves, in that order. FixedUpdate measures
 * the distance to the player and raises TogglingTheTarget, which the next Update uses up by
 * putting the waypoint on the player. One waypoint object is moved about rather than made anew.
 */
#include "enemies/enemy_heli_or_fighter_jet_movement.h"

#include "enemies/enemy_ai_script.h"
#include "helicopter/helicopter_controller.h"
#include "mission/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/math/random.h"

namespace kestrel {

void EnemyHeliOrFighterJetMovement::Start() {
  // Saved before Update can change RaycastLength, so that the ray can return to its starting
  // length after meeting scenery.
  OrgRayLenght = RaycastLength;
  gameManager = world().findObjectOfType<GameManager>();
  Player = gameManager->MyPlayer;
  heliController = Player->getComponent<HelicopterController>();
  enemyTankAI = gameObject().getComponent<EnemyAIScript>();
  // Has to follow the heliController lookup, because the points are drawn around a position that
  // controller gives.
  CreateNextTargetPoint();
  transform().setLocalScale(transform().localScale() * 0.7f);
  HeliMaxHeight = 150;
}

// Both updates dereference Player once this passes, so it has to stay their first test.
bool EnemyHeliOrFighterJetMovement::inPlay() const {
  return gameManager->CurrentGameState == GameManager::GameState::GamePlay && Player;
}

// Draws points around heli.ForRay at half the x limit (20 with the default 40) until one lies far
// enough from the current waypoint. With no waypoint yet, the first draw is taken.
void EnemyHeliOrFighterJetMovement::CreateNextTargetPoint() {
  HelicopterController& heli = *heliController;
  Random& rng = Random::global();
  GameObject* waypoint = target.get();
  Vector3 candidate;
  for (int draw = 0;; ++draw) {
    if (draw == kMaxDraws) return;
    ++WPIndex;
    const Vector3 offset(rng.range(LimitDistanceMin.x, LimitDistanceMax.x),
                         rng.range(LimitDistanceMin.y, LimitDistanceMax.y),
                         rng.range(LimitDistanceMin.z, LimitDistanceMax.z));
    candidate = heli.ForRay(LimitDistanceMax.x * 0.5f) + offset;
    if (!waypoint || distance(candidate, waypoint->transform().position()) >= kMinWaypointStep) break;
  }
  // WPIndex counts draws as well as creations: starting from 0, the first draw makes it 1 and this
  // step makes it 2, the number in the object's name.
  if (!waypoint) {
    ++WPIndex;
    waypoint = &world().createObject("EnemyWaypoint (" + std::to_string(WPIndex) + ")");
    target = waypoint;
  }
  waypoint->transform().setPosition(candidate);
}

bool EnemyHeliOrFighterJetMovement::castAhead(Vector3 origin, Vector3 direction, float length) {
  const Transform& self = transform();
  // A ray that starts on a collider's surface passes it, so each retry from
  // a hit on the aircraft itself goes on past that collider.
  for (int tries = 0; tries < 4; ++tries) {
    if (!Physics::raycast(origin, direction, length, hitForFire)) return false;
    if (!hitForFire.gameObject()->transform().isChildOf(self)) return true;
    // The retry gets only the length that is left, so the total reach stays as asked: 20 with an
    // own collider hit at 3 leaves 17.
    length -= hitForFire.distance;
    origin = hitForFire.point;
  }
  return false;
}

void EnemyHeliOrFighterJetMovement::Update() {
  if (!inPlay()) return;
  const GameObject& player = *Player;
  // A destroyed aircraft flies this last frame and then falls; its waypoint
  // goes at the end of the frame's step, so that the step cannot make a new one.
  const bool destroyed = enemyTankAI && enemyTankAI->isDestroyed;
  if (destroyed) setEnabled(false);
  const float dt = Time::deltaTime();
  Transform& t = transform();

  // The start offset is along the world axes and does not turn with the aircraft.
  if (castAhead(t.position() + Vector3(1, 0, 4), t.forward(), RaycastLength)) {
    const GameObject& struck = *hitForFire.bodyObject();
    if (struck.compareTag("Untagged") || struck.compareTag("enemyheli")) {
      // With the default ray length of 20 a hit lies at most about 24.1 units from the aircraft,
      // so this test matters for the longer kLookAhead ray.
      if (distance(hitForFire.point, t.position()) < kClimbRange)
        if (GameObject* waypoint = target.get())
          waypoint->transform().setPosition(
              Vector3(hitForFire.point.x, hitForFire.point.y + kClimb, struck.transform().position().z));
      RaycastLength = OrgRayLenght;
    } else {
      RaycastLength = kLookAhead;
    }
  }

  if (GameObject* waypoint = target.get()) {
    const Vector3 to = waypoint->transform().position() - t.position();
    // A waypoint right on the aircraft gives no direction to look along, so the rotation is kept.
    if (to.sqrMagnitude() > 1e-12f)
      t.setRotation(slerp(t.rotation(), Quaternion::lookRotation(to), homingSensitivity * dt));
    DistanceFormtarget = distance(t.position(), waypoint->transform().position());
    if (DistanceFormtarget < kReached) CreateNextTargetPoint();
    // CreateNextTargetPoint moves this same object, so a point drawn just above is already the one
    // measured here.
    EnemyTargetDistanceFromPlayer = distance(waypoint->transform().position(), player.transform().position());
    if (EnemyTargetDistanceFromPlayer > MaxDistanceFromPlayer) CreateNextTargetPoint();
  } else {
    CreateNextTargetPoint();
  }

  t.setPosition(t.position() + t.forward() * (FinalSpeed * speedMultiplier * dt));

  // Comes after the move, so the turn toward the player starts next frame. Clearing the flag makes
  // it a single request, which FixedUpdate raises again while the player is still too far away.
  if (TogglingTheTarget) {
    if (GameObject* waypoint = target.get()) waypoint->transform().setPosition(player.transform().position());
    TogglingTheTarget = false;
  }

  if (destroyed)
    if (GameObject* waypoint = target.get()) world().destroy(*waypoint);
}

void EnemyHeliOrFighterJetMovement::FixedUpdate() {
  if (!inPlay()) return;
  DistanceFromPlayer = distance(transform().position(), Player->transform().position());
  // Applies only to a request that Update has not used up yet.
  if (TogglingTheTarget && DistanceFromPlayer < kChaseEnd) {
    TogglingTheTarget = false;
    CreateNextTargetPoint();
  }
  if (!TogglingTheTarget && DistanceFromPlayer > TogglingTargetDistance) TogglingTheTarget = true;
}

// Puts the waypoint 30 units along world z and 30 up, or 30 down when above the ceiling. With
// HeliMaxHeight at 150, heights of 100 and 160 both give 130. Needs a live waypoint, which Start
// makes.
void EnemyHeliOrFighterJetMovement::ChangeDirectionOnAttack() {
  const Vector3 at = transform().position();
  ray = Ray{at, Vector3(0, 0, 1)};
  const bool tooHigh = at.y >= 70 && at.y > HeliMaxHeight;
  target->transform().setPosition(at + Vector3(0, tooHigh ? -30.0f : 30.0f, 30));
}

void EnemyHeliOrFighterJetMovement::describe(TypeBuilder<EnemyHeliOrFighterJetMovement>& b) {
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, Player);
  KESTREL_FIELD(b, LimitDistanceMax);
  KESTREL_FIELD(b, LimitDistanceMin);
  KESTREL_FIELD(b, homingSensitivity);
  KESTREL_FIELD(b, FinalSpeed);
  KESTREL_FIELD(b, RaycastLength);
  KESTREL_FIELD(b, MaxDistanceFromPlayer);
  KESTREL_FIELD(b, TogglingTargetDistance);
  KESTREL_FIELD(b, DistanceFormtarget);
  KESTREL_FIELD(b, DistanceFromPlayer);
  KESTREL_FIELD(b, EnemyTargetDistanceFromPlayer);
  KESTREL_FIELD(b, OrgRayLenght);
  KESTREL_FIELD(b, HeliMaxHeight);
  KESTREL_FIELD(b, WPIndex);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, enemyTankAI);
  KESTREL_FIELD(b, TogglingTheTarget);
  KESTREL_FIELD(b, heliController);
  KESTREL_FIELD(b, speedMultiplier);
  KESTREL_METHOD(b, CreateNextTargetPoint);
  KESTREL_METHOD(b, ChangeDirectionOnAttack);
}

}  // namespace kestrel
