// ClimbBoost adds its share to the flight model's target height only while
// the flight model itself climbs or descends: by the same keys in each mode,
// never past the ceiling, never down while the ground is close.

#include "helicopter/climb_boost.h"

#include <gtest/gtest.h>

#include "helicopter_fixture.h"

namespace kestrel::test {
namespace {

using Control = HelicopterController::Control;

struct Case {
  const char* what;
  Control mode;
  std::vector<int> keys;
  float height;
  bool nearGround;
  int direction;  // +1 climb share, -1 descent share, 0 nothing
};

TEST_F(HelicopterTest, ClimbBoostAddsItsShareOnlyWhileTheFlightModelClimbsOrDescends) {
  ClimbBoost* boost = heli().gameObject().getComponent<ClimbBoost>();
  ASSERT_NE(boost, nullptr);
  boost->climbExtra = 5;
  boost->descentExtra = 4;
  physicsStep();  // the step length the share is measured in
  ASSERT_GT(Time::deltaTime(), 0);
  const ControlPanel& panel = *heli().ControlPanel;
  const int up = panel.SpeedUp, down = panel.SpeedDown;
  const Case cases[] = {
      {"climb key", Control::Buttons, {up}, 200, false, 1},
      {"descend key", Control::Buttons, {down}, 200, false, -1},
      {"both keys: descend is applied last", Control::Buttons, {up, down}, 200, false, -1},
      {"descend near the ground", Control::Buttons, {down}, 200, true, 0},
      {"climb near the ground", Control::Buttons, {up}, 200, true, 1},
      {"climb just under the ceiling", Control::Buttons, {up}, ClimbBoost::kCeiling - 0.01f, false, 0},
      {"no key", Control::Buttons, {}, 200, false, 0},
      {"joystick climb", Control::Joystick, {keycode::kLeftShift}, 200, false, 1},
      {"joystick descend", Control::Joystick, {keycode::kSpace}, 200, false, -1},
      {"tilt mode never climbs", Control::Tilt, {keycode::kLeftShift}, 200, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::reset();
    for (int key : c.keys) hold(key);
    heli().CurrentControl = c.mode;
    heli().CurrentHeight = c.height;
    cam->IsPlayerOnGround = c.nearGround;
    boost->FixedUpdate();
    const float share = c.direction > 0 ? boost->climbExtra : boost->descentExtra;
    EXPECT_NEAR(heli().CurrentHeight, c.height + c.direction * share * Time::deltaTime(), 1e-4f);
  }
}

}  // namespace
}  // namespace kestrel::test
