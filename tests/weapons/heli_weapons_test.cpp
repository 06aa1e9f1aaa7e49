/*
 * Checks HeliWeapons frame by frame: its aim, gun and bomb cooldowns, automatic fire and missile
 * buttons. hold() and press() work the controls, tick() lets the rig aim and fire, and the outcome
 * is read from the rig's fields and from the shots in the world, where shots(false) gives bullets
 * and shots(true) bombs. Frames are 1/60 s, so the tick counts are chosen to fall just before or
 * after a cooldown ends.
 */
#include "weapons/heli_weapons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/collider.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

constexpr float kTan25 = 0.46630766f;  // the camera's half field of view is 25 degrees

bool onLine(Vector3 from, Vector3 dir, Vector3 p, float eps = 1e-3f) {
  // The cross product with a unit direction gives the distance from the line. The tolerance grows
  // with range, to about 0.3 at 300 units, and points behind the start pass too.
  return cross(dir.normalized(), p - from).magnitude() < eps * (p - from).magnitude() + 1e-3f;
}

// A box that blocks rays but belongs to no unit.
GameObject& wall(World& world, Vector3 at, Vector3 size) {
  GameObject& g = world.createObject("Wall");
  g.transform().setPosition(at);
  g.addComponent<BoxCollider>().setSize(size);
  return g;
}

TEST_F(WeaponsTest, AimRaysStartAtTheCameraAndTheAimPointEndsAt900) {
  tick();
  EXPECT_TRUE(approxEqual(rig->origin, cameraAt()));
  // direction and directionForFire keep their raw length, while ray.direction below is normalized.
  EXPECT_TRUE(approxEqual(rig->direction, Vector3(0, 0.11f, 1)));
  EXPECT_TRUE(approxEqual(rig->directionForFire, Vector3(0, 0.163f, 1)));
  // Viewport (0.5, 0.66) is 0.32 of the half height above the centre.
  const Vector3 through = Vector3(0, 0.32f * kTan25, 1).normalized();
  EXPECT_TRUE(approxEqual(rig->ray.direction, through));
  // With nothing in the way, the aim point lies on the camera ray, 900 units out.
  EXPECT_TRUE(approxEqual(rig->hitForFire.point, cameraAt() + through * 900, 1e-2f));

  // Something on the fire ray within 900: the aim point is on it, not on the camera ray.
  const Vector3 fire = Vector3(0, 0.163f, 1).normalized();
  wall(world, cameraAt() + fire * 300, Vector3(40, 40, 2));
  tick();
  EXPECT_TRUE(onLine(cameraAt(), fire, rig->hitForFire.point));
  // The wall is 2 thick and centred 300 along the ray, so its near face is 1 unit closer.
  EXPECT_NEAR(rig->hitForFire.point.z, cameraAt().z + fire.z * 300 - 1, 1e-2f);

  // The rays turn with the camera.
  camera->transform().setRotation(Quaternion::euler(0, 90, 0));
  // The turn also takes the wall out of the way, so the aim point goes back to 900 units on the
  // camera ray.
  tick();
  EXPECT_TRUE(approxEqual(rig->direction, Vector3(1, 0.11f, 0)));
  EXPECT_TRUE(approxEqual(rig->hitForFire.point,
                          cameraAt() + Vector3(1, 0.32f * kTan25, 0).normalized() * 900, 1e-2f));
}

TEST_F(WeaponsTest, TheGunFiresOneBulletPerMuzzleABurstEachReloadWhileHeld) {
  ASSERT_FALSE(rig->MuzzleFlash->activeSelf()) << "switched off at creation";
  hold("MachineGun");
  tick();
  ASSERT_EQ(shots(false).size(), 1u) << "the first muzzle's bullet comes at once";
  EXPECT_EQ(rig->_curBulletReload, 0.5f);
  EXPECT_TRUE(rig->MuzzleFlash->activeSelf()) << "switched off and on again";
  BulletScript& first = *shots(false)[0];
  Transform& gun0 = rig->FireBulletsPivot[0]->transform();
  EXPECT_TRUE(
      approxEqual(first.transform().forward(), (rig->hitForFire.point - gun0.position()).normalized()))
      << "turned at the aim point";
  // The gun was fired by button with automatic fire off, so no sweep has supplied a target.
  EXPECT_FALSE(first.target.wasSet());
  tick(2);
  EXPECT_EQ(shots(false).size(), 1u);
  tick();  // 0.05 s later
  EXPECT_EQ(shots(false).size(), 2u) << "the second muzzle";
  tick(24);  // 0.45 s: still cooling down
  EXPECT_EQ(shots(false).size(), 2u);
  // This is 33 frames after the first shot: the 0.5 s reload ends near frame 30 and the second
  // muzzle follows 3 frames later, so both bullets of the new burst are out.
  tick(6);
  EXPECT_EQ(shots(false).size(), 4u) << "a second burst";
  hold("MachineGun", false);
  tick(60);
  EXPECT_EQ(shots(false).size(), 4u);
}

TEST_F(WeaponsTest, BombsDropOnePerReleasePointInOneFrame) {
  hold("BombFire");
  tick();
  std::vector<BulletScript*> bombs = shots(true);
  ASSERT_EQ(bombs.size(), 2u);
  EXPECT_TRUE(shots(false).empty());
  EXPECT_EQ(rig->_curBombReload, 1.0f);
  for (size_t i = 0; i < bombs.size(); ++i) {
    EXPECT_FALSE(bombs[i]->target.wasSet()) << "bombs get no target";
    EXPECT_TRUE(approxEqual(bombs[i]->PrevPos, rig->FireBombPivot[i]->transform().position(), 0.1f));
  }
  // 59 frames fall just short of the 1 s reload, and the 2 that follow pass it. The first pair is
  // still in flight then, which is why the total becomes four.
  tick(59);
  EXPECT_EQ(shots(true).size(), 2u);
  tick(2);
  EXPECT_EQ(shots(true).size(), 4u);
}

TEST_F(WeaponsTest, EmptyArraysNeverFireAndStartNoCooldown) {
  rig->FireBulletsPivot.clear();
  rig->FireBombPivot.clear();
  rig->FireStingMissilePivot.clear();
  hold("MachineGun");
  hold("BombFire");
  tick();
  press({"Missile1"});
  EXPECT_EQ(world.findObjectsOfType<BulletScript>().size(), 0u);
  EXPECT_TRUE(missiles().empty());
  EXPECT_EQ(rig->_curBulletReload, 0);
  EXPECT_EQ(rig->_curBombReload, 0);
  // Unlike the gun and the bombs, the missile cooldown does not depend on having a release point.
  EXPECT_EQ(rig->_curRocketReload, 2) << "no salvo, but its cooldown starts";
}

TEST_F(WeaponsTest, MissingTemplatesTurnTheMuzzlesButSpawnNothing) {
  rig->bulletTemplate = nullptr;
  rig->BombTemplate = nullptr;
  Transform& gun0 = rig->FireBulletsPivot[0]->transform();
  hold("MachineGun");
  hold("BombFire");
  tick();
  EXPECT_EQ(world.findObjectsOfType<BulletScript>().size(), 0u);
  EXPECT_TRUE(approxEqual(gun0.forward(), (rig->hitForFire.point - gun0.position()).normalized()));
  // The cooldown starts because there are muzzles to turn, even though no bullet can be made; with
  // an empty muzzle list it stays at 0.
  EXPECT_EQ(rig->_curBulletReload, 0.5f);
}

TEST_F(WeaponsTest, NothingHappensOutOfPlay) {
  // A cooldown already under way: the 30 frames below last 0.5 s and would use up all 0.3 s if it
  // still ran.
  rig->_curBulletReload = 0.3f;
  gm->IsGameOver();  // failed: the time scale stays 1
  hold("MachineGun");
  const Vector3 aim = rig->hitForFire.point;
  // Turned so that an aim still being updated would visibly move.
  camera->transform().setRotation(Quaternion::euler(0, 45, 0));
  tick(30);
  press({"Missile1"});
  EXPECT_EQ(rig->_curBulletReload, 0.3f) << "cooldowns stand still";
  EXPECT_TRUE(world.findObjectsOfType<BulletScript>().empty());
  EXPECT_TRUE(missiles().empty());
  EXPECT_EQ(rig->hitForFire.point, aim) << "the aim keeps its last value";
}

TEST_F(WeaponsTest, TheSweepFindsEnemiesAndFiresTheGunByItself) {
  // On the sweep's own line 150 units out.
  const Vector3 along = Vector3(0, 0.11f, 1).normalized();
  EnemyAIScript& onLine = unit(Enemy::TempEnemy, cameraAt() + along * 150 - Vector3(0, 2, 0), 1000, "OnLine");
  tick();
  EXPECT_FALSE(rig->currentHitObject.wasSet()) << "automatic fire is off: the sweep does not run";
  EXPECT_EQ(rig->sphereRadius, 0);

  rig->UseAutoBulletFire = true;
  tick();
  ASSERT_EQ(rig->currentHitObject, &onLine.gameObject()) << "the first sweep is a ray";
  EXPECT_TRUE(rig->isMachineGunFire);
  EXPECT_NEAR(rig->currentHitDistacne, 148, 1.5f);
  // Each sweep sets the radius for the next one from the distance it reached: a hit at 148 gives
  // 148 / 40 x 3 = 11.1.
  EXPECT_NEAR(rig->sphereRadius, rig->currentHitDistacne / 40 * 3, 1e-4f);
  std::vector<BulletScript*> fired = shots(false);
  ASSERT_EQ(fired.size(), 1u) << "no button: the sweep pulls the trigger";
  // The unit found by the sweep is handed to the bullet as its target.
  EXPECT_EQ(fired[0]->target, &onLine.gameObject());

  onLine.transform().setPosition(onLine.transform().position() + Vector3(500, 0, 0));
  tick();
  EXPECT_FALSE(rig->currentHitObject.wasSet());
  EXPECT_FALSE(rig->isMachineGunFire);
  EXPECT_EQ(rig->currentHitDistacne, 400);
  EXPECT_EQ(rig->sphereRadius, 30) << "after a miss: maxDistance / 40 x 3";

  // 10 units off the line: only a wide sweep catches it.
  onLine.transform().setPosition(cameraAt() + along * 150 + Vector3(10, -2, 0));
  // The miss left a radius of 30, wide enough to reach a unit 10 units aside.
  tick();
  EXPECT_EQ(rig->currentHitObject, &onLine.gameObject());
}

TEST_F(WeaponsTest, MissingMissileKindsHideTheirButtons) {
  // The button has to be showing first, or finding it hidden later would prove nothing.
  ASSERT_TRUE(gm->MedMissileBtn->activeSelf());
  {
    World::CreationBatch batch(world);
    GameObject& g = world.createObject("OtherWeapons", model);
    HeliWeapons& w = g.addComponent<HeliWeapons>();
    fitRig(w, g.transform());
    // Only this second rig lacks the kind; the first is unchanged, so one rig without it is enough
    // to hide the button.
    w.IsMidiumMissile = false;
  }
  // Taken before the frame, so the check compares the button with its own earlier state, whatever
  // that was.
  const bool smallShown = gm->SmallMissilebtn->activeSelf();
  tick();
  EXPECT_FALSE(gm->MedMissileBtn->activeSelf());
  EXPECT_EQ(gm->SmallMissilebtn->activeSelf(), smallShown) << "carried kinds are left as they are";
}

}  // namespace
}  // namespace kestrel::test
