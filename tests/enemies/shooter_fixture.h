#pragma once
// Enemy units that fire: target boxes armed with bullets or rockets and fire
// points of their own, placed level with the player's aim point (child 0 of
// the flown helicopter, 6 units below it) so that the distance to it is
// exactly the offset along z. Frames of 1/64 s keep the timers exact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy_bullet.h"
#include "enemies/enemy_rocket.h"
#include "unit_fixture.h"

namespace kestrel::test {

class ShooterTest : public UnitTest {
 protected:
  using Weapon = EnemyAIScript::Weapon;
  static constexpr float kTick = 1.0f / 64;

  void SetUp() override {
    UnitTest::SetUp();
    counters().tanks += 1;  // a counted target stays: destroying test units never completes the mission
  }
  Vector3 aimAt() { return heli().transform().getChild(0).position(); }

  // A unit `range` away from the aim point along +z with fire points `points`
  // units apart, on the near side of its box; it enters play with the next frame.
  EnemyAIScript& shooter(Weapon weapon, float at, float range, float delay, int points = 1,
                         const std::string& name = "Shooter") {
    EnemyAIScript& u = unit(Enemy::TempEnemy, aimAt() + Vector3(0, 0, at), 0, name);
    u.IsFire = true;
    u.currentWeapon = weapon;
    u.FiringDistanceFromPlayer = range;
    u.fireDelayTime = delay;
    for (int i = 0; i < points; ++i) {
      GameObject& p = world.createObject("Muzzle" + std::to_string(i), &u.transform());
      p.transform().setLocalPosition(Vector3(static_cast<float>(i) * 2 - 1, 2, -3));
      u.Firepoints.emplace_back(p);
    }
    return u;
  }
  template <class T>
  std::vector<T*> live() {
    return world.findObjectsOfType<T>();
  }
  // Removes every enemy shot, so that a case counts only its own.
  void clearShots() {
    for (EnemyBullet* b : live<EnemyBullet>()) world.destroy(b->gameObject());
    for (EnemyRocket* r : live<EnemyRocket>()) world.destroy(r->gameObject());
  }
  void tick(int frames = 1) { step(frames, kTick); }
};

}  // namespace kestrel::test
