#include "hit_source.h"

#include "weapons/bullet_script.h"
#include "weapons/missile_script.h"

namespace kestrel::sim {
namespace {

// A blast reaches this far (the largest missile radius, with room to spare).
constexpr float kReach = 80;

}  // namespace

std::string weaponOfHit(const World& world, const EnemyAIScript& unit, float damage) {
  const Vector3 at = unit.transform().position();
  std::string best = "other";
  float bestDistance = kReach;
  // A bullet or bomb stops (IsMoving false) just before it deals its damage
  // and is removed at the end of that frame.
  for (const BulletScript* shot : world.findObjectsOfType<BulletScript>()) {
    if (shot->IsMoving || damage != BulletScript::kDamage) continue;
    float d = distance(shot->transform().position(), at);
    if (d >= bestDistance) continue;
    bestDistance = d;
    best = shot->gameObject().tag() == "bomb" ? "bomb" : "gun";
  }
  // A missile stops before its direct hit and before its blast; one still
  // waiting for its start also stands still, but by the player, far from here.
  for (const MissileScript* missile : world.findObjectsOfType<MissileScript>()) {
    if (missile->isMoving || damage != missile->MissileHitPower) continue;
    float d = distance(missile->transform().position(), at);
    if (d >= bestDistance) continue;
    bestDistance = d;
    best = "missile" + std::to_string(static_cast<int>(missile->CurrentMissile) + 1);
  }
  return best;
}

}  // namespace kestrel::sim
