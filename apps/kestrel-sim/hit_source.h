#pragma once
// Which of the player's weapons dealt a damage to an enemy unit, told from
// the projectile that is striking it at that moment: a bullet or bomb that
// has just stopped, or a missile that has just stopped or detonated, nearest
// to the unit. For the trace and the balance table; the game itself never
// asks.

#include <string>

#include "enemies/enemy_ai_script.h"
#include "platform/core/world.h"

namespace kestrel::sim {

// "gun", "bomb", "missile1" (fast), "missile2" (medium), "missile3" (slow), or
// "other" when no striking projectile is found (a scripted test's damage).
std::string weaponOfHit(const World& world, const EnemyAIScript& unit, float damage);

}  // namespace kestrel::sim
