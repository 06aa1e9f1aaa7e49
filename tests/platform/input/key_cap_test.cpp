// Key caps on the on-screen controls: the keyboard's key for each pad, fire
// button and stick, from the controls guide, shown only while the keyboard
// and mouse are in use.

#include "platform/input/key_cap.h"

#include <gtest/gtest.h>

#include "platform/input/control_guide.h"
#include "platform/input/touch_components.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

using A = ControlAction;

class KeyCapTest : public UiTest {
 protected:
  KeyCapTest() {
    Input::reset();
    ControlGuide::set(InputDevice::KeyboardMouse, {{kButtonsMode, A::Climb, "Space"},
                                                   {kStickModes, A::Climb, "Left Shift"},
                                                   {kStickModes, A::Descend, "Space"},
                                                   {kJoystickMode, A::Forward, "Up arrow"},
                                                   {kJoystickMode, A::Back, "Down arrow"},
                                                   {kJoystickMode, A::TurnLeft, "Left arrow"},
                                                   {kJoystickMode, A::TurnRight, "Right arrow"},
                                                   {kAllModes, A::Bombs, "B"}});
    root = &canvas("Canvas");
  }
  ~KeyCapTest() override { Input::reset(); }

  // A control with a cap child holding the cap's text.
  template <class T>
  T& control(const std::string& name, KeyCap*& cap) {
    World::CreationBatch batch(world);
    GameObject& pad = rect(name, *root, {100, 60});
    T& c = pad.addComponent<T>();
    GameObject& view = rect("KeyCap", pad, {80, 18});
    cap = &pad.addComponent<KeyCap>();
    cap->view = view;
    cap->label = view.addComponent<Text>();
    return c;
  }

  GameObject* root = nullptr;
};

TEST_F(KeyCapTest, EachControlShowsTheKeyboardKeyItStandsForInTheModeFlown) {
  KeyCap *climbCap, *descendCap, *letterCap, *bombCap, *gunCap, *stickCap;
  control<TouchKey>("Climb", climbCap).keyCode = 32;
  control<TouchKey>("StickModeClimb", descendCap).keyCode = 304;
  control<TouchKey>("Letter", letterCap).keyCode = 'a';  // no action: the key that types it
  control<TouchButton>("Bomb", bombCap).buttonName = "BombFire";
  control<TouchButton>("Gun", gunCap).buttonName = "MachineGun";  // the guide names no key for it
  control<TouchJoystick>("Stick", stickCap);
  step();
  EXPECT_EQ(climbCap->label->text, "Space");
  EXPECT_EQ(descendCap->label->text, "Left Shift");
  EXPECT_EQ(letterCap->label->text, "A");
  EXPECT_EQ(bombCap->label->text, "B");
  EXPECT_EQ(stickCap->label->text, "Up / Down / Left / Right arrow");
  EXPECT_TRUE(climbCap->view->activeSelf());
  EXPECT_FALSE(gunCap->view->activeSelf()) << "no key, no cap";

  // In a stick mode space descends: the same pad code, another action, the same key.
  ControlGuide::setMode(ControlMode::Joystick);
  step();
  EXPECT_EQ(climbCap->label->text, "Space");
  EXPECT_EQ(descendCap->label->text, "Left Shift");
  // A changed binding shows at once.
  ControlGuide::set(InputDevice::KeyboardMouse, {{kStickModes, A::Climb, "R"}});
  step();
  EXPECT_EQ(descendCap->label->text, "R");
}

TEST_F(KeyCapTest, CapsShowWithTheKeyboardAndHideWithTouchOrAController) {
  KeyCap* cap;
  control<TouchKey>("Climb", cap).keyCode = 32;
  struct Case {
    InputDevice device;
    bool shown;
  };
  const Case cases[] = {{InputDevice::KeyboardMouse, true},
                        {InputDevice::Touch, false},
                        {InputDevice::Controller, false},
                        {InputDevice::KeyboardMouse, true}};
  for (const Case& c : cases) {
    Input::setDevice(c.device);
    step();
    EXPECT_EQ(cap->view->activeSelf(), c.shown) << "device " << int(c.device);
    EXPECT_EQ(cap->label->text, c.shown ? "Space" : "");
  }
}

}  // namespace
}  // namespace kestrel::test
