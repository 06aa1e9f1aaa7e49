// Turrets (two smoothed stages) and LookAtPlayer (a turn about the vertical).

#include "enemies/turret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/look_at_player.h"
#include "platform/math/mathf.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// The heading (degrees right of +z) and the pitch (degrees, positive down) of a direction.
float headingOf(Vector3 d) { return std::atan2(d.x, d.z) * mathf::kRad2Deg; }
float pitchOf(Vector3 d) { return -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * mathf::kRad2Deg; }

// A mount as content builds one: the pivot stands the yaw part on end (local z
// up), two pitch parts on the yaw part, each with a barrel turned back upright.
// With `yawOnEnd` the yaw part is itself turned on end under an upright pivot:
// its angles then sit where their decomposition folds z into y.
class TurretTest : public WorldTest {
 protected:
  Turret& mount(Vector3 at = Vector3(0, 0, 0), bool yawOnEnd = false) {
    World::CreationBatch batch(world);
    GameObject& root = world.createObject("Mount");
    root.transform().setPosition(at);
    GameObject& pivot = world.createObject("Pivot", &root.transform());
    GameObject& yaw = world.createObject("Yaw", &pivot.transform());
    if (yawOnEnd) {
      yaw.transform().setLocalEulerAngles(Vector3(-90, 0, 0));
      yaw.transform().setLocalPosition(Vector3(0, 1, 0));
    } else {
      pivot.transform().setLocalEulerAngles(Vector3(-90, 0, 0));
      yaw.transform().setLocalPosition(Vector3(0, 0, 1));  // 1 up
    }
    for (int i = 0; i < 2; ++i) {
      GameObject& p = world.createObject("Pitch" + std::to_string(i), &yaw.transform());
      p.transform().setLocalPosition(Vector3(static_cast<float>(i) - 0.5f, 0, 0.5f));
      GameObject& barrel = world.createObject("Barrel", &p.transform());
      barrel.transform().setLocalEulerAngles(Vector3(90, 0, 0));
    }
    target = &world.createObject("Target");
    Turret& t = root.addComponent<Turret>();
    return t;
  }
  Vector3 barrel(const Turret& t, int i = 0) { return t.pitch[i]->transform().getChild(0).forward(); }
  GameObject* target = nullptr;
};

TEST_F(TurretTest, ItsPartsComeFromTheMountsShapeWhenUnset) {
  Turret& t = mount();
  step();
  ASSERT_TRUE(t.pivot && t.yaw);
  EXPECT_EQ(t.pivot->name(), "Pivot");
  EXPECT_EQ(t.yaw->name(), "Yaw");
  ASSERT_EQ(t.pitch.size(), 2u);
  EXPECT_EQ(t.pitch[1]->name(), "Pitch1");

  // Two children: no pivot to pick, nothing is filled in.
  GameObject& odd = world.createObject("Odd");
  world.createObject("A", &odd.transform());
  world.createObject("B", &odd.transform());
  Turret& u = odd.addComponent<Turret>();
  EXPECT_FALSE(u.pivot.wasSet());
  EXPECT_FALSE(u.yaw.wasSet());
  EXPECT_TRUE(u.pitch.empty());
}

TEST_F(TurretTest, TheYawPartTurnsAboutItsOwnZAndTheBarrelsEndOnTheTarget) {
  struct Case {
    const char* name;
    Vector3 target;
    bool yawOnEnd;
  } cases[] = {
      {"ahead right, below", Vector3(30, -10, 40), false},
      {"behind, high above: no limits", Vector3(-5, 80, -30), false},
      {"left", Vector3(-50, 1.5f, 0), false},
      {"ahead right, below; yaw part on end", Vector3(30, -10, 40), true},
      {"left; yaw part on end", Vector3(-50, 1.5f, 0), true},
  };
  for (const Case& c : cases) {
    Turret& t = mount(Vector3(0, 0, 0), c.yawOnEnd);
    t.target = *target;
    t.yawSpeed = t.pitchSpeed = 720;
    target->transform().setPosition(c.target);
    run(3);
    // Only its z angle changes: the turn is about its own z axis.
    const Vector3 yawZ = t.yaw->transform().localRotation() * Vector3(0, 0, 1);
    EXPECT_TRUE(approxEqual(yawZ, c.yawOnEnd ? Vector3(0, 1, 0) : Vector3(0, 0, 1), 1e-4f)) << c.name;
    // The heading is taken from the yaw part, the pitch from the first pitch part.
    const Vector3 fromYaw = c.target - t.yaw->transform().position();
    const Vector3 to = c.target - t.pitch[0]->transform().position();
    EXPECT_NEAR(mathf::deltaAngle(headingOf(barrel(t)), headingOf(fromYaw)), 0, 0.1f) << c.name;
    EXPECT_NEAR(pitchOf(barrel(t)), pitchOf(to), 0.1f) << c.name;
    const Vector3 first = t.pitch[0]->transform().localEulerAngles();
    EXPECT_TRUE(approxEqual(t.pitch[1]->transform().localRotation(), t.pitch[0]->transform().localRotation()))
        << c.name << ": every pitch part alike";
    EXPECT_NEAR(mathf::deltaAngle(first.x, Quaternion::lookRotation(to).eulerAngles().x), 0, 0.1f) << c.name;
    world.destroy(t.gameObject());
    step();
  }
}

TEST_F(TurretTest, AStageSwitchedOffKeepsItsAnglesTheOtherStillMoves) {
  struct Case {
    bool yaw, pitch;
  } cases[] = {{false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    Turret& t = mount();
    t.target = *target;
    t.enableYaw = c.yaw;
    t.enablePitch = c.pitch;
    target->transform().setPosition(Vector3(40, 30, 10));
    step();
    const Quaternion yawStart = t.yaw->transform().localRotation();
    const Quaternion pitchStart = t.pitch[0]->transform().localRotation();
    run(1);
    EXPECT_EQ(t.yaw->transform().localRotation() == yawStart, !c.yaw) << c.yaw << c.pitch;
    EXPECT_EQ(t.pitch[0]->transform().localRotation() == pitchStart, !c.pitch) << c.yaw << c.pitch;
    world.destroy(t.gameObject());
    step();
  }
}

TEST_F(TurretTest, ItTurnsNoFasterThanItsSpeedAndNotAtAllWithoutATarget) {
  Turret& t = mount();
  target->transform().setPosition(Vector3(100, 1, 0));  // 90 degrees to the right
  run(1);
  EXPECT_TRUE(approxEqual(t.yaw->transform().localRotation(), Quaternion::identity())) << "no target";
  t.target = *target;
  run(1);
  const float turned = t.yaw->transform().localEulerAngles().z;
  EXPECT_GT(turned, 5);
  EXPECT_LE(turned, 10.5f) << "yawSpeed 10 degrees a second";
  EXPECT_GT(t.yawVelocity, 0);
}

TEST_F(TurretTest, PitchPartsTakeTheFirstOnesOtherAngles) {
  Turret& t = mount();
  t.target = *target;
  target->transform().setPosition(Vector3(0, 20, 40));
  step();
  t.pitch[1]->transform().setLocalEulerAngles(Vector3(0, 30, 10));  // knocked askew
  step();
  const Vector3 a = t.pitch[0]->transform().localEulerAngles(),
                b = t.pitch[1]->transform().localEulerAngles();
  EXPECT_NEAR(b.x, a.x, 1e-3f);
  EXPECT_NEAR(mathf::deltaAngle(b.y, a.y), 0, 1e-3f);
  EXPECT_NEAR(mathf::deltaAngle(b.z, a.z), 0, 1e-3f);
}

class LookAtPlayerTest : public WorldTest {};

TEST_F(LookAtPlayerTest, ItTurnsAboutTheVerticalOnlyEveryPhysicsStep) {
  GameObject& player = world.createObject("Heli");
  player.setTag("Player");
  GameObject& gun = world.createObject("Gun");
  gun.transform().setPosition(Vector3(10, 2, 10));
  LookAtPlayer& look = gun.addComponent<LookAtPlayer>();
  struct Case {
    Vector3 player;
  } cases[] = {{Vector3(10, 500, 60)}, {Vector3(-40, 2, 10)}, {Vector3(30, -50, -20)}};
  for (const Case& c : cases) {
    player.transform().setPosition(c.player);
    step(2);
    EXPECT_EQ(look.Player.get(), &player);
    const Vector3 f = gun.transform().forward();
    EXPECT_NEAR(f.y, 0, 1e-5f) << "never tilts";
    const Vector3 to = c.player - gun.transform().position();
    EXPECT_NEAR(mathf::deltaAngle(headingOf(f), headingOf(to)), 0, 1e-3f);
  }
  // Paused: no physics steps, no turning.
  Time::setTimeScale(0);
  const Quaternion held = gun.transform().rotation();
  player.transform().setPosition(Vector3(60, 2, 10));
  step(5);
  EXPECT_EQ(gun.transform().rotation(), held);
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace kestrel::test
