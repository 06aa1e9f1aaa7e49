// The touch labels come from the scene's own on-screen controls: a pad is
// named by its caption, for the action its key holds in its panel's mode.

#include "platform/input/touch_guide.h"

#include <gtest/gtest.h>

#include "platform/input/touch_components.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

using A = ControlAction;
constexpr InputDevice kTouch = InputDevice::Touch;

class TouchGuideTest : public UiTest {
 protected:
  TouchGuideTest() {
    Input::reset();
    World::CreationBatch batch(world);  // the guide wakes with every field set
    GameObject& c = canvas("Canvas");
    GameObject& buttonsPads = rect("ButtonsControl", c, {0, 0});
    GameObject& stickPads = rect("JoystickControl", c, {0, 0});
    stickPads.setActive(false);  // hidden until its mode is chosen: read all the same
    captioned("Climb", buttonsPads, "UP").addComponent<TouchKey>().keyCode = 32;
    captioned("Forward", buttonsPads, "FWD").addComponent<TouchKey>().keyCode = 'w';
    captioned("Music", buttonsPads, "M").addComponent<TouchKey>().keyCode = 'm';  // no action
    captioned("Climb", stickPads, "RISE").addComponent<TouchKey>().keyCode = 304;
    captioned("Descend", stickPads, "SINK").addComponent<TouchKey>().keyCode = 32;
    rect("Stick", stickPads, {200, 200}).addComponent<TouchJoystick>();
    GameObject& fire = rect("Fire", c, {0, 0});
    captioned("Gun", fire, "GUN").addComponent<TouchButton>().buttonName = "MachineGun";
    rect("Bomb", fire, {80, 60}).addComponent<TouchButton>().buttonName = "BombFire";  // no caption
    GameObject& pause = captioned("6", c, "II");

    TouchGuide& guide = c.addComponent<TouchGuide>();
    guide.buttonsModePads = buttonsPads;
    guide.joystickModePads = stickPads;
    guide.fireButtons = fire;
    guide.pauseButton = pause;
    guide.stickWords = {"stick up", "stick down", "stick left", "stick right"};
    guide.tiltWords = {"tilt forward", "tilt back", "tilt left", "tilt right", "tilt the device"};
  }
  ~TouchGuideTest() override { Input::reset(); }

  GameObject& captioned(const std::string& name, GameObject& parent, const std::string& caption) {
    GameObject& g = rect(name, parent, {80, 60});
    rect("Caption", g, {80, 60}).addComponent<Text>().text = caption;
    return g;
  }
};

TEST_F(TouchGuideTest, PadsStickFireAndPauseAreNamedAsTheScreenShowsThem) {
  struct Case {
    ControlMode mode;
    A action;
    const char* label;  // empty: none
  };
  const ControlMode buttons = ControlMode::Buttons, joystick = ControlMode::Joystick,
                    tilt = ControlMode::Tilt;
  const Case cases[] = {
      {buttons, A::Climb, "UP"},
      {buttons, A::Forward, "FWD"},
      {buttons, A::Descend, ""},  // that panel has no such pad
      {joystick, A::Climb, "RISE"},
      {joystick, A::Descend, "SINK"},  // the same code as UP, another action in this mode
      {joystick, A::Forward, "stick up"},
      {joystick, A::TurnRight, "stick right"},
      {buttons, A::TurnRight, ""},
      {tilt, A::Climb, ""},  // no pads in that mode
      {tilt, A::Tilt, "tilt the device"},
      {buttons, A::TiltLeft, "tilt left"},
      {tilt, A::MachineGun, "GUN"},
      {buttons, A::Bombs, ""},
      {joystick, A::Pause, "II"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ControlGuide::label(kTouch, c.mode, c.action), c.label)
        << controlActionName(c.action) << " in mode " << int(c.mode);
}

}  // namespace
}  // namespace kestrel::test
