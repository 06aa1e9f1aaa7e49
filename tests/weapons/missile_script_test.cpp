/*
 * Checks a missile from its start to its removal: the figures it takes on starting, the wait
 * before it moves, steering, impact, detonation and the blast. Missiles are spawned straight from
 * the templates, without the rig, and take up their figures on the first frame after spawning, so
 * a test sets target, delay or helicopter velocity before that tick. An impact removes the missile
 * at once, while one that runs out of time stays in the scene, stopped, for another 1.5 s. Tests
 * that outlive a missile watch it through a Ref, since a plain reference to it can no longer be
 * used.
 */
#include "weapons/missile_script.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

using Missile = MissileScript::MissileTypes;

// Pins the strength for a distance d and a cruise speed F. Up to 100 it is proportional to F, so
// each value at 50 is half the one at 100. At distance 100 and F 150 the result is 30, as if F
// were 200: the 50 above 100 is counted twice.
TEST(HomingStrength, WorkedValues) {
  struct Case {
    float d, F, strength;
  } cases[] = {
      {0, 100, 22.5f},
      {40, 100, 18.75f},
      {100, 100, 15},
      {300, 100, 10.714286f},
      {600, 100, 7.5f},
      {0, 50, 11.25f},
      {40, 50, 9.375f},
      {100, 50, 7.5f},
      {300, 50, 5.357143f},
      {600, 50, 3.75f},
      {100, 150, 30},  // above cruise speed 100 the speed counts
                       // double
      {100, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MissileScript::homingStrength(c.d, c.F), c.strength, 1e-4f) << "d " << c.d << " F " << c.F;
}

// Missiles spawned by hand from the templates, well away from the helicopter
// (which hovers at (0, 100, 0)).
class MissileTest : public WeaponsTest {
 protected:
  // 40 units below the helicopter and 300 ahead, so the steering for missiles near the player
  // stays out of the way.
  static constexpr Vector3 kFrom{0, 60, 300};

  // Sets the fields between spawning and the first tick, when the missile starts. The delay
  // replaces the template's own, so with the default of 0 it does not wait.
  MissileScript& fire(const char* kind, GameObject* target, Vector3 from = kFrom, float delay = 0) {
    GameObject& g = world.instantiate(tpl(kind), from, Quaternion::identity());
    MissileScript& m = *g.getComponent<MissileScript>();
    m.target = target;
    m.StayDelayTimeAfterFire = delay;
    return m;
  }
  // Has no collider: a missile can steer for it, but its ray has nothing to hit there.
  GameObject& mark(Vector3 at, const char* name = "Mark") {
    GameObject& g = world.createObject(name);
    g.transform().setPosition(at);
    return g;
  }
  GameObject& box(Vector3 at, Vector3 size, const char* name = "Wall") {
    GameObject& g = mark(at, name);
    g.addComponent<BoxCollider>().setSize(size);
    return g;
  }
};

TEST_F(MissileTest, StartSetsTheKindsFiguresAndTheHomingStrengthFromTheTargetsDistance) {
  struct Case {
    const char* kind;
    float finalSpeed, power, radius, strength;
  } cases[] = {
      {"MissileFast", 100, 200, 20, 10.714286f},
      {"MissileMedium", 50, 400, 35, 5.357143f},
      // From a hovering helicopter: cruise (0 + 100 / 3) x 1.5 = 50 for the strength, x 1.5 again after.
      {"MissileSlow", 75, 800, 50, 5.357143f * 3},
  };
  for (const Case& c : cases) {
    GameObject& target = mark(kFrom + Vector3(0, 0, 300));
    // The delay of 5 s keeps the missile in place while its starting figures are read.
    MissileScript& m = fire(c.kind, &target, kFrom, 5);
    tick();
    EXPECT_EQ(m.speed, 5);
    EXPECT_FALSE(m.isMoving);
    EXPECT_EQ(m.player, &heli().gameObject());
    EXPECT_NEAR(m.FinalSpeed, c.finalSpeed, 1e-3f) << c.kind;
    EXPECT_EQ(m.MissileHitPower, c.power) << c.kind;
    EXPECT_EQ(m.radius, c.radius) << c.kind;
    EXPECT_NEAR(m.FinalHomingSens, c.strength, 1e-3f) << c.kind;
    EXPECT_EQ(m.SpeedOfMissile, 100);
    world.destroy(m.gameObject());
  }
  // The worked slow case: 22.5 at 100 units.
  GameObject& near = mark(kFrom + Vector3(0, 0, 100));
  MissileScript& slow = fire("MissileSlow", &near, kFrom, 5);
  tick();
  // The cruise speed is 50, homingStrength(100, 50) is 7.5, and the slow kind takes three times
  // that.
  EXPECT_NEAR(slow.FinalHomingSens, 22.5f, 1e-4f);
}

TEST_F(MissileTest, TheSlowMissileIsFasterFromAMovingHelicopter) {
  GameObject& target = mark(kFrom + Vector3(0, 0, 100));
  MissileScript& m = fire("MissileSlow", &target, kFrom, 5);
  // Must come before the tick, because the missile reads the helicopter's speed when it starts.
  body().setVelocity(Vector3(0, 0, 30));
  tick();
  const float F = (30 + 100.0f / 3) * 1.5f;  // 95
  // 95 x 1.5 = 142.5, against 75 from a hovering helicopter.
  EXPECT_NEAR(m.FinalSpeed, F * 1.5f, 1e-3f);
  EXPECT_NEAR(m.FinalHomingSens, MissileScript::homingStrength(100, F) * 3, 1e-3f);
}

TEST_F(MissileTest, TheLifetimeRunsFromTheStartDelayIncluded) {
  MissileScript& m = fire("MissileFast", nullptr, kFrom, 1.0f);
  Ref<GameObject> missile(m.gameObject());
  tick();  // starts
  // One frame short of the 1 s delay, so the missile has not moved at all.
  tick(59);
  EXPECT_FALSE(m.isMoving);
  EXPECT_EQ(m.transform().position(), kFrom);
  tick(2);
  EXPECT_TRUE(m.isMoving);
  EXPECT_GT(m.transform().position().z, kFrom.z) << "no target: straight on";
  // The 5 s run from the start. Counted from the end of the delay, they would keep the missile
  // flying until 6 s.
  tick(4 * 60 - 6);  // 4.95 s after the start
  EXPECT_TRUE(m.isMoving);
  tick(6);
  EXPECT_FALSE(m.isMoving) << "detonated in the air at 5 s";
  EXPECT_FALSE(m.transform().getChild(0).gameObject().activeSelf());
  EXPECT_FALSE(m.transform().getChild(1).gameObject().activeSelf());
  EXPECT_TRUE(missile);
  // 87 frames fall just short of the 90 that make 1.5 s, and the next 4 pass it.
  tick(87);
  EXPECT_TRUE(missile);
  tick(4);
  EXPECT_FALSE(missile) << "removed 1.5 s after detonating";
}

TEST_F(MissileTest, ADirectHitDamagesTwiceAndTheBlastOncePerCollider) {
  // With this template gone, the explosion found at the end cannot have been made from it.
  gm->ExplosionTemplate = nullptr;
  EnemyAIScript& struck = unit(Enemy::TempEnemy, kFrom + Vector3(0, -2, 60), 1000, "Struck");
  EnemyAIScript& twin = unit(Enemy::TempEnemy, kFrom + Vector3(8, -2, 60), 1000, "Twin");
  // A second collider on the same unit, so the blast counts it twice.
  twin.gameObject().addComponent<BoxCollider>().setSize(Vector3(2, 2, 2));
  EnemyAIScript& far = unit(Enemy::TempEnemy, kFrom + Vector3(30, -2, 60), 1000, "Far");
  EnemyAIScript& carried = unit(Enemy::TempEnemy, kFrom + Vector3(-8, -2, 60), 1000, "Carried");
  carried.IsHeliAlreadyCounted = true;
  MissileScript& m = fire("MissileFast", &struck.gameObject());
  Ref<GameObject> missile(m.gameObject());
  // The limit of 120 frames ends the loop if the missile never hits, and the check after it then
  // fails.
  int frames = 0;
  while (missile && frames++ < 120) tick();
  ASSERT_FALSE(missile) << "an impact removes the missile at once";
  // The fast kind's power is 200: 1000 - 200 for the hit - 200 for the blast. Twin loses the same
  // 400 through its two colliders, without being hit directly.
  EXPECT_EQ(struck.health, 600) << "the direct hit and the blast";
  EXPECT_EQ(twin.health, 600) << "two colliders in the blast";
  EXPECT_EQ(far.health, 1000) << "beyond the radius of 20";
  EXPECT_EQ(carried.health, 1000) << "counted helicopters are spared by blasts";
  EXPECT_NE(world.find("Explosion(Clone)"), nullptr) << "the missile's own explosion template";
}

TEST_F(MissileTest, AnImpactNeedsAHitWithin5UnitsNotOnThePlayer) {
  GameObject& ahead = mark(kFrom + Vector3(0, 0, 400));
  // Tagged "Player" (on a layer the ray sees): flown through.
  GameObject& player = box(kFrom + Vector3(0, 0, 30), Vector3(6, 6, 1), "PlayerPart");
  player.setTag("Player");
  MissileScript& m = fire("MissileFast", &ahead);
  Ref<MissileScript> flying(m);
  tick(90);
  ASSERT_TRUE(flying);
  EXPECT_TRUE(m.isMoving);
  // The box is 1 thick and centred at 30, so it ends at 30.5 and a missile past 31 has gone right
  // through.
  EXPECT_GT(m.transform().position().z, kFrom.z + 31) << "past it";

  // Long frames: the ray reaches 20 units, a hit 5 or more ahead is no impact.
  m.speed = m.FinalSpeed;
  // At speed 100 a frame of 0.1 s moves the missile 10 units. The box is 2 thick and centred 19
  // ahead, so its near face is at 18, which leaves 8 after the move: within the ray's reach but
  // not within the 5 of an impact.
  box(m.transform().position() + Vector3(0, 0, 10 + 8 + 1), Vector3(6, 6, 2));
  tick(1, 0.1f);
  ASSERT_TRUE(flying);
  EXPECT_TRUE(m.IsThereAnyHitPoint);
  EXPECT_NEAR(distance(m.hit.point, m.transform().position()), 8, 1e-2f);
  EXPECT_TRUE(m.isMoving);
}

TEST_F(MissileTest, TheStandInTargetGoesAtTheFirstOfImpactOrDetonation) {
  // Impact on scenery.
  box(kFrom + Vector3(0, 0, 40), Vector3(10, 10, 2));
  // Behind the wall, so the missile strikes the scenery before it gets to its target.
  GameObject& stand = mark(kFrom + Vector3(0, 0, 100), "TempTargetForMissile");
  MissileScript& m = fire("MissileFast", &stand);
  m.IsTempTarget = true;
  Ref<GameObject> standIn(stand);
  Ref<GameObject> missile(m.gameObject());
  for (int i = 0; i < 120 && missile; ++i) tick();
  ASSERT_FALSE(missile);
  EXPECT_FALSE(standIn);

  // Detonation at the end of the lifetime, far from anything.
  GameObject& stand2 = mark(kFrom + Vector3(200, 200, 2000), "TempTargetForMissile");
  MissileScript& m2 = fire("MissileMedium", &stand2, kFrom + Vector3(200, 200, 0));
  m2.IsTempTarget = true;
  Ref<GameObject> standIn2(stand2);
  run(7.9f);
  EXPECT_TRUE(standIn2);
  run(0.2f);
  EXPECT_FALSE(standIn2);
  // The flag can still be read because a detonated missile stays in the scene for a while.
  EXPECT_TRUE(m2.IsTempTarget) << "detonation leaves the flag";
  EXPECT_FALSE(m2.isMoving);
}

TEST_F(MissileTest, ClearOfWhatItWasLaunchedAmongItTurnsSolid) {
  GameObject& ahead = mark(heli().transform().getChild(0).position() + Vector3(0, 0, 300));
  MissileScript& m =
      fire("MissileFast", &ahead, heli().transform().getChild(0).position());  // inside the helicopter
  BoxCollider& box = *m.gameObject().getComponent<BoxCollider>();
  ASSERT_TRUE(box.isTrigger());
  tick(2);
  // One collider overlaps the missile, which started inside the helicopter. It stays a trigger
  // while this count is above 0, so it does not collide with what launched it.
  EXPECT_EQ(m.Colliders, 1);
  tick(90);
  EXPECT_EQ(m.Colliders, 0);
  EXPECT_FALSE(box.isTrigger());
}

TEST_F(MissileTest, NearThePlayerItSteersSmoothlyThenFacesACloseTargetAtOnce) {
  const Vector3 heliAt = heli().transform().position();
  GameObject& target = mark(heliAt + Vector3(30, 0, 30));
  // The target is 39 units away and about 50 degrees to the right. That is under the 50 that count
  // as close, so only being within 20 of the player keeps the missile from turning to it at once.
  MissileScript& m = fire("MissileFast", &target, heliAt + Vector3(0, 0, 5));
  Ref<MissileScript> flying(m);
  tick(2);
  ASSERT_TRUE(m.isMoving);
  EXPECT_LT(m.DistanceFormPlayer, 20);
  EXPECT_NEAR(m.DistanceFormtarget, distance(m.transform().position(), target.transform().position()), 1)
      << "measured on the smooth branch";
  EXPECT_GT(angle(m.transform().forward(), target.transform().position() - m.transform().position()), 5)
      << "still turning";
  // Flies on until the missile is 20 units from the player, giving up after 200 frames or if it is
  // removed.
  for (int i = 0; i < 200 && flying && m.DistanceFormPlayer < 20; ++i) tick();
  ASSERT_TRUE(flying);
  ASSERT_LT(m.DistanceFormtarget, 50);
  tick();
  ASSERT_TRUE(flying) << "nothing to hit here";
  // The heading is compared with the line from where the missile stood before the frame, not from
  // where it ends up.
  const Vector3 before = m.transform().position();
  tick();
  ASSERT_TRUE(flying);
  EXPECT_LT(angle(m.transform().forward(), target.transform().position() - before), 0.05f)
      << "faces the target directly";
}

TEST_F(MissileTest, WithoutItsTargetItFliesStraightOn) {
  GameObject& target = mark(kFrom + Vector3(100, 0, 100));
  MissileScript& m = fire("MissileFast", &target);
  tick(10);
  world.destroy(target);
  // Taken after ten frames of turning towards a target 45 degrees to the side, so a missile still
  // steering would leave this heading.
  const Vector3 heading = m.transform().forward();
  tick(10);
  EXPECT_TRUE(approxEqual(m.transform().forward(), heading));
  // Still speeding up from its starting 5: losing the target stops the steering, not the engine.
  EXPECT_GT(m.speed, 20);
}

TEST_F(MissileTest, CamSwitchHandsBackToTheMainCamera) {
  GameObject& second = world.createObject("SecondCamera");
  second.setTag("cam2");
  Camera& cam2 = second.addComponent<Camera>();
  Camera& main = *camera->getComponent<Camera>();
  MissileScript& m = fire("MissileFast", nullptr);
  // Sets up the state to return from by hand: the main camera off, the second one on and time
  // slowed.
  main.setEnabled(false);
  Time::setTimeScale(0.3f);
  m.camSwitch();
  EXPECT_TRUE(main.enabled());
  EXPECT_FALSE(cam2.enabled());
  EXPECT_EQ(Time::timeScale(), 1);
  // Slowed again so that a second call that did anything would show by setting the scale back to
  // 1.
  Time::setTimeScale(0.3f);
  m.camSwitch();  // cam2 is off now: nothing
  EXPECT_EQ(Time::timeScale(), 0.3f);
  // The time scale is static, not part of this test's world, so it is put back for the tests that
  // follow.
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace kestrel::test
