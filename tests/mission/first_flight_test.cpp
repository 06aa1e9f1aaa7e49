// The level-1 flight guide: each prompt goes when the player has done its
// part, through the same inputs a player uses; a dismissed guide stays away
// for the run, and other levels never show it.

#include <gtest/gtest.h>

#include "mission/first_flight_guide.h"
#include "mission_fixture.h"
#include "platform/core/world.h"
#include "weapons/heli_weapons.h"

namespace kestrel::test {
namespace {

using Step = FirstFlightGuide::Step;

class FirstFlightTest : public MissionTest {
 protected:
  FirstFlightGuide& guide() { return *world.findObjectOfType<FirstFlightGuide>(); }
  bool shown() { return active("Canvas/GamePlayPanel/FirstFlight/Box"); }
  void hold(const char* button, float seconds) {
    Input::setButton(button, true);
    run(seconds);
    Input::setButton(button, false);
    step();
  }
};

TEST_F(FirstFlightTest, EachStepGoesWhenThePlayerHasDoneIt) {
  enter(1);
  EXPECT_FALSE(shown()) << "not over the briefing";
  play();
  ASSERT_TRUE(shown());
  // Kept: the last missile may end the mission, and the play panel with it.
  const FirstFlightGuide& g = guide();
  EXPECT_EQ(g.current(), static_cast<int>(Step::TakeOff));

  Input::setKey(keycode::kSpace, true);  // Buttons mode climbs on Space
  run(2.5f);
  Input::setKey(keycode::kSpace, false);
  step();
  EXPECT_TRUE(g.done(Step::TakeOff));
  EXPECT_EQ(g.current(), static_cast<int>(Step::Turn));

  Input::setKey('e', true);
  run(3);
  Input::setKey('e', false);
  step();
  EXPECT_TRUE(g.done(Step::Turn));

  hold("MachineGun", 0.5f);
  EXPECT_TRUE(g.done(Step::Gun));

  // A practice target ahead of the nose is locked.
  GameObject* box = world.findTemplate("TargetBox");
  ASSERT_NE(box, nullptr);
  Transform& body = heli().transform();
  world.instantiate(*box, body.position() + body.forward() * 80 - Vector3{0, 2, 0}, Quaternion::identity());
  run(1);
  EXPECT_TRUE(g.done(Step::LockOn));
  EXPECT_FALSE(g.done(Step::Missile)) << "a lock is not a launch";

  hold("Missile1", 0.1f);
  EXPECT_TRUE(g.done(Step::Missile));
  EXPECT_TRUE(shown()) << "the closing prompt";
  run(g.doneSeconds + 0.5f);
  EXPECT_FALSE(shown());
  EXPECT_TRUE(g.gone());
}

class FirstFlightDismissTest : public FirstFlightTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstFlightDismissTest, DismissedItStaysAwayForTheRun) {
  enter(1);
  play();
  ASSERT_TRUE(shown());
  if (GetParam()) {
    Input::setKey(keycode::kTab, true);
    step();
    Input::setKey(keycode::kTab, false);
  } else {
    click("SkipTutorial");
  }
  step();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(guide().done(Step::TakeOff)) << "nothing was done";
  click("6");  // pause, then restart the level: still gone
  step(2);
  click("2");
  step(2);
  gm = world.findObjectOfType<GameManager>();
  play();
  run(1);
  EXPECT_FALSE(shown());
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrTab, FirstFlightDismissTest, ::testing::Bool());

TEST_F(FirstFlightTest, OtherLevelsNeverShowIt) {
  enter(2);
  play();
  run(1);
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace kestrel::test
