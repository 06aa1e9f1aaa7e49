#include <gtest/gtest.h>

#include "sound/sound_manager.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

using Missile = MissileScript::MissileTypes;

class LaunchTest : public WeaponsTest {
 protected:
  // A salvo's launches are a frame or more apart: the last one spawned is enough to keep the order.
  void afterFrame() override {
    // Runs after each frame, whether from tick or press. MissileTemp keeps its value between
    // launches, so comparing with the last entry stops one missile being recorded again on every
    // frame.
    if (GameObject* m = rig->MissileTemp.get())
      if (order_.empty() || order_.back() != m) order_.push_back(m);
  }
  // The missiles still flying, in the order they were launched.
  std::vector<MissileScript*> launched() {
    std::vector<MissileScript*> out;
    for (const Ref<GameObject>& m : order_)
      if (m) out.push_back(m->getComponent<MissileScript>());
    return out;
  }
  // Held as Refs, so a missile removed from the scene reads null and launched() leaves it out.
  // Indices into launched() therefore count only the missiles still there.
  std::vector<Ref<GameObject>> order_;
  Vector3 at(const char* point) { return rig->transform().find(point)->position(); }
};

TEST_F(LaunchTest, TheFirstPressedButtonChoosesTheKind) {
  press({"Missile2", "Missile3"});
  EXPECT_EQ(rig->MissileType, Kind::MediumAndMediumSpeed);
  ASSERT_EQ(missiles().size(), 1u) << "the salvo's first launch is in the same frame";
  EXPECT_EQ(missiles()[0]->CurrentMissile, Missile::mediamNormalSpeed);
  // The fixture's RocketReloadTime, with nothing yet taken off in the launch frame.
  EXPECT_EQ(rig->_curRocketReload, 2);
  tick(60);
  EXPECT_EQ(missiles().size(), 2u);
  EXPECT_EQ(rig->MissileType, Kind::MediumAndMediumSpeed) << "the choice stays after the salvo";
}

TEST_F(LaunchTest, APressDuringTheCooldownOnlyChangesTheKindAndTheSecondMissileFollowsIt) {
  press({"Missile2"});
  tick(5);
  press({"Missile1"});  // 0.1 s into the salvo
  EXPECT_EQ(rig->MissileType, Kind::SmartAndFast);
  tick(20);
  std::vector<MissileScript*> salvo = launched();
  ASSERT_EQ(salvo.size(), 2u);
  EXPECT_EQ(salvo[0]->CurrentMissile, Missile::mediamNormalSpeed);
  EXPECT_EQ(salvo[1]->CurrentMissile, Missile::ThinFastSpeed) << "each launch reads the kind when it starts";
  tick(30);
  press({"Missile3"});  // 1 s in: the cooldown still runs
  // This ends 118 frames after the first press, 1.97 s, just inside the cooldown of 2 s. Running
  // longer would no longer show that the cooldown holds launches back.
  tick(60);
  EXPECT_EQ(rig->MissileType, Kind::FatAndSlow);
  EXPECT_EQ(missiles().size(), 2u);
}

TEST_F(LaunchTest, AimPointLaunchesAlternateSidesAndLeaveAStandInAtTheAimPoint) {
  rig->StayDelayTimeAfterFireFast = 0.4f;
  rig->SmallMissileModel.clear();  // the launch points stay where they are
  press({"Missile1"});
  // The first missile is now 16 frames old, 0.27 s, so with a delay of 0.4 s both still wait at
  // their launch points and PrevPos can be compared with the sides.
  tick(16);
  std::vector<MissileScript*> salvo = launched();
  ASSERT_EQ(salvo.size(), 2u);
  EXPECT_EQ(rig->iii, 0) << "two launches: back to the first side";
  EXPECT_FALSE(rig->togglingForMissile);
  EXPECT_EQ(rig->MissileTemp, &salvo[1]->gameObject());
  EXPECT_EQ(tempTargets(), 2);
  const Vector3 sides[] = {at("LaunchLeft"), at("LaunchRight")};
  for (int i = 0; i < 2; ++i) {
    MissileScript& m = *salvo[i];
    EXPECT_TRUE(m.IsTempTarget);
    ASSERT_TRUE(m.target);
    EXPECT_EQ(m.target->name(), "TempTargetForMissile");
    EXPECT_TRUE(approxEqual(m.target->transform().position(), rig->hitForFire.point, 0.05f));
    EXPECT_EQ(m.StayDelayTimeAfterFire, 0.4f) << "the launcher's delay on aim-point launches";
    EXPECT_FALSE(m.isMoving);
    EXPECT_TRUE(approxEqual(m.PrevPos, sides[i])) << "side " << i;
  }

  // A locked enemy wins over the stand-in.
  EnemyAIScript& locked = unit(Enemy::TempEnemy, Vector3(50, 90, 300), 1000, "Locked");
  rig->targetEnemy = locked.gameObject();
  rig->_curRocketReload = 0;
  press({"Missile2"});
  tick(16);
  std::vector<MissileScript*> next = launched();
  // The first salvo is still waiting or flying, so the new missiles are entries 2 and 3.
  ASSERT_EQ(next.size(), 4u);
  EXPECT_EQ(next[2]->target, &locked.gameObject());
  EXPECT_EQ(next[3]->target, &locked.gameObject());
  EXPECT_FALSE(next[2]->IsTempTarget);
  // Not the 0.4 set above: that delay is put on aim-point launches and not on this one.
  EXPECT_EQ(next[2]->StayDelayTimeAfterFire, 0.1f);
  EXPECT_EQ(tempTargets(), 2) << "no more stand-ins";
}

TEST_F(LaunchTest, HitObjectLaunchesKeepTheSideAndTheTemplatesDelay) {
  const Vector3 along = Vector3(0, 0.11f, 1).normalized();
  // The point is 200 units along a slightly rising line from the camera, within the rig's
  // maxDistance of 400.
  EnemyAIScript& found = unit(Enemy::TempEnemy, cameraAt() + along * 200 - Vector3(0, 2, 0), 5000, "Found");
  rig->UseAutoBulletFire = true;
  rig->StayDelayTimeAfterFireFast = 0.4f;
  // The sweep needs a frame to find the object before the press can use it.
  tick();
  ASSERT_EQ(rig->currentHitObject, &found.gameObject());
  press({"Missile1"});
  tick();  // the first missile starts where it was spawned
  ASSERT_EQ(missiles().size(), 1u);
  EXPECT_TRUE(approxEqual(missiles()[0]->PrevPos, at("SmallLeft"))) << "side 0, moved to its pylon model";
  tick(15);  // and the second
  std::vector<MissileScript*> salvo = launched();
  ASSERT_EQ(salvo.size(), 2u);
  EXPECT_TRUE(approxEqual(salvo[1]->PrevPos, at("SmallLeft"))) << "the side is not switched";
  EXPECT_EQ(rig->iii, 0);
  EXPECT_FALSE(rig->togglingForMissile);
  EXPECT_EQ(tempTargets(), 0);
  for (MissileScript* m : salvo) {
    EXPECT_EQ(m->target, &found.gameObject());
    EXPECT_FALSE(m->IsTempTarget);
    EXPECT_EQ(m->StayDelayTimeAfterFire, 0.05f) << "the template's own";
  }

  // The locked enemy wins over the sweep's object too.
  EnemyAIScript& locked = unit(Enemy::TempEnemy, Vector3(-40, 90, 250), 1000, "Locked");
  rig->targetEnemy = locked.gameObject();
  rig->_curRocketReload = 0;
  press({"Missile1"});
  EXPECT_EQ(launched().back()->target, &locked.gameObject());
}

TEST_F(LaunchTest, PylonModelsHideForTheirReloadTimeAndMoveTheLaunchPoint) {
  rig->MedMissileReloadTime = 0.5f;  // LoadResources at creation made it 1; set here it holds
  GameObject& left = *rig->MediumMissileModel[0];
  GameObject& right = *rig->MediumMissileModel[1];
  press({"Missile2"});
  EXPECT_FALSE(left.activeSelf());
  EXPECT_TRUE(right.activeSelf());
  // The launch point has moved from x -1.8 to the model's -1.6, and down by 0.3.
  EXPECT_TRUE(approxEqual(at("LaunchLeft"), left.transform().position()));
  tick(15);
  EXPECT_FALSE(right.activeSelf()) << "the second launch, from the other side";
  EXPECT_TRUE(approxEqual(at("LaunchRight"), right.transform().position()));
  tick(14);  // 0.48 s
  EXPECT_FALSE(left.activeSelf());
  tick(2);
  EXPECT_TRUE(left.activeSelf());
  // The right model was hidden at the latest on the 15th frame after the press, so by now at least
  // 32 frames, 0.53 s, have passed against its 0.5 s.
  tick(16);
  EXPECT_TRUE(right.activeSelf());
}

TEST_F(LaunchTest, CreationSetsTheLoadedValues) {
  // The fast template comes first in the fixture's AllMissiles.
  EXPECT_EQ(rig->Missiletemplate, &tpl("MissileFast"));
  EXPECT_EQ(rig->FastMissileReloadTime, 1);
  EXPECT_EQ(rig->AutoDetectionDistance, 500);
  EXPECT_EQ(rig->_heli, &heli().gameObject()) << "two levels up";
  EXPECT_EQ(rig->MyCamera->gameObject().tag(), "MainCamera");
  // Both sides are null in a scene without a sound manager, and the check still holds.
  EXPECT_EQ(rig->soundManager.get(), world.findObjectOfType<SoundManager>());
}

}  // namespace
}  // namespace kestrel::test
