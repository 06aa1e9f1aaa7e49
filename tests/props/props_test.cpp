// The scenery's small behaviours: the lighthouse lamp sweeps at 40 degrees a
// second about its own up axis, rotors spin at their set rates, both stand
// still while the game is paused, and destroyMe removes its object on time.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/time.h"
#include "props/custom_functions.h"
#include "props/destroy_me.h"
#include "props/lighthouse.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

class PropsTest : public WorldTest {
 protected:
  // The time scale is global, so a test that pauses must not leave it at 0 for the next one.
  // Restoring it here also covers a test that ends early on a failed assertion.
  ~PropsTest() override { Time::setTimeScale(1); }

  // A prop tilted on its stand, so that turning about its own axes differs from the world's.
  template <class T>
  T& prop(const char* name) {
    GameObject& o = world.createObject(name);
    o.transform().setEulerAngles(kTilt);
    return o.addComponent<T>();
  }
  static constexpr Vector3 kTilt{10, 30, 5};
};

::testing::AssertionResult sameRotation(Quaternion a, Quaternion b) {
  // A turn made of many small frame steps gathers rounding error, hence the tolerance. The failure
  // text prints both quaternions, which a plain bool would not show.
  if (approxEqual(a, b, 1e-4f)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not (" << b.x << ", " << b.y
         << ", " << b.z << ", " << b.w << ")";
}

TEST_F(PropsTest, TheLampSweepsFortyDegreesASecondAboutItsOwnUpAxis) {
  Lighthouse& lamp = prop<Lighthouse>("Lamp");
  // Checked before any step: tr must already point at the lamp's own object once the component has
  // been added.
  EXPECT_EQ(lamp.tr.get(), &lamp.gameObject());
  run(1.5f);
  // 1.5 s at 40 degrees a second is 60. The turn stands to the right of the tilt, which makes it a
  // turn about the lamp's own up axis; the other order would turn it about the world's.
  EXPECT_TRUE(sameRotation(lamp.transform().rotation(),
                           Quaternion::euler(kTilt) * Quaternion::angleAxis(60, Vector3::up())));
}

TEST_F(PropsTest, RotorsSpinAtTwentyDegreesASecondPerUnitAboutTheirOwnAxes) {
  struct Case {
    Vector3 rate;
    Vector3 axis;   // the single axis turned about
    float degrees;  // in one second
  };
  // Degrees are rate x 20 x 1 second: 4.5 gives 90 and -13.5 gives -270, so the sign sets the
  // direction.
  const Case cases[] = {
      {{0, 3, 0}, Vector3::up(), 60},
      {{-1, 0, 0}, Vector3::right(), -20},
      {{0, 0, 4.5f}, Vector3::forward(), 90},
      {{0, 0, -13.5f}, Vector3::forward(), -270},
  };
  for (const Case& c : cases) {
    customFunctions& rotor = prop<customFunctions>("Rotor");
    rotor.HeliRotorAngle = c.rate;
    run(1);
    EXPECT_TRUE(sameRotation(rotor.transform().rotation(),
                             Quaternion::euler(kTilt) * Quaternion::angleAxis(c.degrees, c.axis)))
        << "rate (" << c.rate.x << ", " << c.rate.y << ", " << c.rate.z << ")";
    world.destroy(rotor.gameObject());
  }
}

TEST_F(PropsTest, ARotorSetToZeroNeverMoves) {
  customFunctions& rotor = prop<customFunctions>("Rotor");
  // The pose version shows a write even when the rotation written equals the old one, which
  // comparing rotations alone would miss.
  const uint32_t pose = rotor.transform().poseVersion();
  const Quaternion start = rotor.transform().localRotation();
  run(2);
  EXPECT_EQ(rotor.transform().poseVersion(), pose) << "not even touched";
  EXPECT_TRUE(rotor.transform().localRotation() == start);
}

TEST_F(PropsTest, PausedTheLampAndRotorsStandStill) {
  Lighthouse& lamp = prop<Lighthouse>("Lamp");
  customFunctions& rotor = prop<customFunctions>("Rotor");
  rotor.HeliRotorAngle = {0, 5, 2};
  // One step with the clock running first, so the pause is tested on props already in play and
  // turning.
  step();
  const Quaternion lampAt = lamp.transform().localRotation(), rotorAt = rotor.transform().localRotation();
  const uint32_t lampPose = lamp.transform().poseVersion(), rotorPose = rotor.transform().poseVersion();
  Time::setTimeScale(0);
  run(3);
  EXPECT_EQ(lamp.transform().poseVersion(), lampPose);
  EXPECT_EQ(rotor.transform().poseVersion(), rotorPose);
  EXPECT_TRUE(lamp.transform().localRotation() == lampAt);
  EXPECT_TRUE(rotor.transform().localRotation() == rotorAt);
  // Resumed, they carry on at their rates.
  Time::setTimeScale(1);
  // Half a second at 40 degrees is 20, measured from the pose held at the pause. Any turn saved up
  // while paused would show here as extra degrees.
  run(0.5f);
  EXPECT_TRUE(
      sameRotation(lamp.transform().localRotation(), lampAt * Quaternion::angleAxis(20, Vector3::up())));
}

TEST_F(PropsTest, DestroyMeRemovesItsObjectAfterItsTime) {
  struct Case {
    float deathtimer;
    float aliveAt, goneBy;  // seconds of game time after it entered play
  };
  // The timer of 0 may remove its object in the very first step, so its aliveAt of -1 skips both
  // the waiting loop and the still-there check. The goneBy times leave 0.05 s of slack for whole
  // frames.
  for (const Case& c : {Case{2.5f, 2.4f, 2.55f}, Case{10, 9.9f, 10.05f}, Case{0, -1, 0.05f}}) {
    SCOPED_TRACE("deathtimer " + std::to_string(c.deathtimer));
    GameObject& o = world.createObject("Debris");
    destroyMe& d = o.addComponent<destroyMe>();
    EXPECT_FLOAT_EQ(d.deathtimer, 10) << "the default";
    d.deathtimer = c.deathtimer;
    // The Ref turns false once the object is destroyed, so it can still be asked afterwards, when
    // the plain reference o must not be used.
    const Ref<GameObject> debris = o;
    // Taken before the step that enters play, so the elapsed time includes that step.
    const double start = Time::time();
    step();  // enters play
    while (Time::time() - start < c.aliveAt) step();
    if (c.aliveAt >= 0) {
      EXPECT_TRUE(debris) << "still there at " << Time::time() - start;
    }
    while (Time::time() - start < c.goneBy) step();
    EXPECT_FALSE(debris) << "gone by " << Time::time() - start;
  }
}

TEST_F(PropsTest, DestroyMeWaitsWhilePaused) {
  GameObject& o = world.createObject("Debris");
  o.addComponent<destroyMe>().deathtimer = 1;
  const Ref<GameObject> debris = o;
  // Lets the countdown begin before the pause. The 5 s pause outlasts the 1 s timer, so a timer
  // that ran on real time would have removed the object by then.
  step();
  Time::setTimeScale(0);
  run(5);
  EXPECT_TRUE(debris);
  Time::setTimeScale(1);
  run(1.1f);
  EXPECT_FALSE(debris);
}

TEST(PropsFields, EveryFieldIsSetByName) {
  struct Case {
    const TypeInfo& type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {TypeInfo::of<Lighthouse>(), {"tr"}},
      {TypeInfo::of<customFunctions>(), {"HeliRotorAngle", "CurrentTask"}},
      {TypeInfo::of<destroyMe>(), {"deathtimer"}},
  };
  // The whole list is compared in order, so a field added, renamed or moved fails here until the
  // expected names are changed too.
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const FieldInfo& f : c.type.fields) names.push_back(f.name);
    EXPECT_EQ(names, c.fields) << c.type.name;
  }
  const FieldInfo* task = TypeInfo::of<customFunctions>().field("CurrentTask");
  ASSERT_TRUE(task);
  // Must stop the test on failure, since the next lines index the first entry.
  ASSERT_EQ(task->enumValues.size(), 1u);
  EXPECT_STREQ(task->enumValues[0].name, "HeliRoter");
  EXPECT_EQ(task->enumValues[0].value, 0);
}

}  // namespace
}  // namespace kestrel::test
