/*
 * Turns a helicopter that strays outside a circle around the origin back toward it. FixedUpdate()
 * measures the distance, sets outside_ and applies the yaw and the push; Update() only reads that
 * flag for the warning. Both need the game manager, which Start() looks up when none is set.
 */
#include "mission/battle_area.h"

#include <algorithm>
#include <cmath>

#include "helicopter/helicopter_controller.h"
#include "mission/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace kestrel {

void BattleArea::describe(TypeBuilder<BattleArea>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, warning);
  KESTREL_FIELD(b, radius).above(0);
  KESTREL_FIELD(b, turnAtEdge).atLeast(0);
  KESTREL_FIELD(b, turnPerUnit).atLeast(0);
  KESTREL_FIELD(b, maxTurn).atLeast(0);
  KESTREL_FIELD(b, pushPerUnit).atLeast(0);
  KESTREL_FIELD(b, maxPush).atLeast(0);
}

void BattleArea::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  showWarning(false);
}

void BattleArea::showWarning(bool on) {
  if (GameObject* w = warning.get(); w && w->activeSelf() != on) w->setActive(on);
}

void BattleArea::Update() {
  // Only play is warned; the briefing, the pause and the end panels are not.
  showWarning(outside_ && gameManager->CurrentGameState == GameManager::GameState::GamePlay);
}

void BattleArea::FixedUpdate() {
  GameManager& gm = *gameManager;
  HelicopterController* heli = gm.flownHelicopter();
  if (gm.CurrentGameState != GameManager::GameState::GamePlay || !heli) {
    // Cleared, or the last flight's state would linger.
    outside_ = false;
    return;
  }
  Transform& body = heli->transform();
  const Vector3 p = body.position();
  // Height does not count.
  const float d = std::hypot(p.x, p.z);
  outside_ = d > radius;
  if (!outside_) return;
  const float past = d - radius;
  const float dt = Time::fixedDeltaTime();

  // Yaw: the signed angle from the nose to the centre, across the ground.
  const Vector3 f = body.forward();
  const float heading = std::atan2(f.x, f.z);
  const float home = std::atan2(-p.x, -p.z);
  // Wrapped below to the shorter way round: from 170 to -170 degrees is -340, which becomes 20.
  float off = home - heading;
  while (off > 3.14159265f) off -= 6.2831853f;
  while (off < -3.14159265f) off += 6.2831853f;
  // With the defaults, 100 units past the edge gives 15 + 60 = 75 degrees a second; from 125 on it
  // stays at 90.
  const float rate = std::min(maxTurn, turnAtEdge + turnPerUnit * past) * 3.14159265f / 180;
  // Never more than the angle left, so the nose does not swing past the centre.
  const float step = std::clamp(off, -rate * dt, rate * dt);
  Vector3 e = body.localEulerAngles();
  e.y += step * 180 / 3.14159265f;
  body.setLocalEulerAngles(e);

  // Push toward the centre.
  if (Rigidbody* rb = heli->HelicopterModel.get()) {
    const float a = std::min(maxPush, pushPerUnit * past);
    // d is greater than radius here, so it is not zero.
    rb->addForce(Vector3{-p.x / d, 0, -p.z / d} * a, ForceMode::Acceleration);
  }
}

}  // namespace kestrel
