/*
 * Checks single shots spawned straight from their templates, with no trigger or cooldown involved:
 * speed and facing, homing on a target, stopping at the first thing met, lifetime and pause. Shots
 * move as tick() or run() advances frames; hits are read from the unit's health, and removal from
 * a Ref that turns false.
 */
#include "weapons/bullet_script.h"

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

// Shots spawned by hand, far from the helicopter (x = 500) and above the ground.
class ShotTest : public WeaponsTest {
 protected:
  static constexpr Vector3 kFrom{500, 50, 0};

  BulletScript& shoot(const char* kind, Quaternion facing = Quaternion::identity(), Vector3 from = kFrom) {
    // The reference is good only while the shot lives, so tests that wait for its end keep a Ref
    // instead.
    return *world.instantiate(tpl(kind), from, facing).getComponent<BulletScript>();
  }
  GameObject& box(Vector3 at, const char* name = "Crate") {
    GameObject& g = world.createObject(name);
    g.transform().setPosition(at);
    g.addComponent<BoxCollider>().setSize(Vector3(4, 4, 4));
    return g;
  }
};

TEST_F(ShotTest, BombsFly150ABulletsFly200AlongTheirFacing) {
  struct Case {
    const char* kind;
    Quaternion facing;
    float speed;
    Vector3 along;
  } cases[] = {
      {"Bullet", Quaternion::identity(), 200, Vector3(0, 0, 1)},
      {"Bomb", Quaternion::identity(), 150, Vector3(0, 0, 1)},
      {"Bomb", Quaternion::euler(0, 90, 0), 150, Vector3(1, 0, 0)},
      {"Bullet", Quaternion::euler(30, 0, 0), 200, Vector3(0, -0.5f, 0.8660254f)},
  };
  for (const Case& c : cases) {
    BulletScript& s = shoot(c.kind, c.facing);
    EXPECT_TRUE(s.IsMoving);
    EXPECT_EQ(s.BulletOrBombSpeed, c.speed) << c.kind;
    EXPECT_EQ(s.PrevPos, kFrom);
    // Six frames are 0.1 s, so a bullet should be 20 units along its facing and a bomb 15.
    tick(6);
    EXPECT_TRUE(approxEqual(s.transform().position(), kFrom + c.along * (c.speed * 0.1f), 1e-3f)) << c.kind;
    // The ray reaches 2.5 frames of travel. For a bullet that is 2.5 x 200 / 60 = 8.33 units,
    // against 3.33 moved in a frame.
    EXPECT_NEAR(s.raycastLength, 2.5f * c.speed / 60, 1e-3f);
    world.destroy(s.gameObject());
  }
}

TEST_F(ShotTest, ABulletChasesAMovingTargetAndHitsIt) {
  EnemyAIScript& target = unit(Enemy::TempEnemy, kFrom + Vector3(0, -2, 150), 100, "Runner");
  Ref<BulletScript> s(shoot("Bullet"));
  s->target = target.gameObject();
  tick();
  const float healthAtStart = target.health;
  int frames = 0;
  // The limit of 120 frames, or 2 s, ends the loop if the shot never arrives.
  while (s && frames < 120) {
    target.transform().setPosition(target.transform().position() + Vector3(1.5f, 0, 0));  // 90 units a second
    const Vector3 aimedAt = target.transform().position();
    const Vector3 before = s->transform().position();
    tick();
    ++frames;
    // The frame that hits also destroys the shot, so its facing can no longer be read.
    if (!s) break;
    EXPECT_LT(angle(s->transform().forward(), aimedAt - before), 0.05f) << "turned at it, frame " << frames;
  }
  EXPECT_FALSE(s) << "it reached the target";
  EXPECT_EQ(target.health, healthAtStart - 5);
  EXPECT_GT(target.transform().position().x, kFrom.x + 40) << "the target had moved well aside";
}

TEST_F(ShotTest, WhatTheRayMeetsFirstStopsTheShot) {
  struct Case {
    const char* name;
    bool unit;
    bool enabled;
    float damage;
  } cases[] = {{"scenery", false, true, 0}, {"unit", true, true, 5}, {"disabled unit", true, false, 0}};
  float x = 0;
  for (const Case& c : cases) {
    // Each case gets its own lane 30 units further along x, clear of the targets left by earlier
    // cases.
    const Vector3 from = kFrom + Vector3(x += 30, 0, 0);
    EnemyAIScript* hit = nullptr;
    if (c.unit) {
      hit = &unit(Enemy::TempEnemy, from + Vector3(0, -2, 40), 100, c.name);
      tick();
      hit->setEnabled(c.enabled);
    } else {
      box(from + Vector3(0, 0, 40), c.name);
    }
    BulletScript& s = shoot("Bomb", Quaternion::identity(), from);
    Ref<GameObject> shot(s.gameObject());
    // Forty frames carry a bomb 100 units, well past the target at 40, yet take only 0.67 s, so a
    // missing shot was stopped by the hit and not by its age.
    tick(40);
    EXPECT_FALSE(shot) << c.name << ": gone at its first hit";
    if (hit) {
      // A disabled unit still stops the shot but loses no health.
      EXPECT_EQ(hit->health, 100 - c.damage) << c.name;
    }
  }
}

TEST_F(ShotTest, EveryShotIsGoneAfterItsLifetime) {
  Ref<GameObject> bullet(
      shoot("Bullet", Quaternion::euler(-90, 0, 0)).gameObject());  // straight up: nothing there
  Ref<GameObject> bomb(shoot("Bomb", Quaternion::euler(-90, 0, 0), kFrom + Vector3(20, 0, 0)).gameObject());
  // The two runs bracket the lifetime: alive at 3.45 s, gone by 3.55 s.
  run(3.45f);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(bomb);
  run(0.1f);
  EXPECT_FALSE(bullet);
  EXPECT_FALSE(bomb);
}

TEST_F(ShotTest, PausedShotsHold) {
  BulletScript& s = shoot("Bullet");
  tick();
  const Vector3 at = s.transform().position();
  click("6");  // pause
  tick(30);
  EXPECT_EQ(s.transform().position(), at);
  // The flag stays true, so the hold comes from the paused game and not from the shot being
  // stopped.
  EXPECT_TRUE(s.IsMoving);
}

}  // namespace
}  // namespace kestrel::test
