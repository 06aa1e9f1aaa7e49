// The help views: ControlsHelp rewrites its text when the device, the mode or
// the guide changes; ClickNote shows its message for a while after each click.

#include <gtest/gtest.h>

#include "platform/input/control_guide.h"
#include "platform/ui/click_note.h"
#include "platform/ui/controls_help.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

using A = ControlAction;

class HelpViewsTest : public UiTest {
 protected:
  HelpViewsTest() {
    Input::reset();
    ControlGuide::set(InputDevice::KeyboardMouse,
                      {{kButtonsMode, A::Climb, "Space"}, {kStickModes, A::Climb, "Left Shift"}});
    ControlGuide::set(InputDevice::Touch, {{kAllModes, A::Climb, "UP"}});
    root = &canvas("Canvas");
  }
  ~HelpViewsTest() override { Input::reset(); }

  GameObject* root = nullptr;
};

TEST_F(HelpViewsTest, ControlsHelpFollowsTheDeviceTheModeAndTheGuide) {
  GameObject& g = rect("Help", *root, {400, 100});
  Text& text = g.addComponent<Text>();
  ControlsHelp& help = g.addComponent<ControlsHelp>();
  help.lines = {"{Device}, {Mode}:", "Climb: {Climb}", "[Joystick] The stick flies"};
  help.deviceNames = {"keyboard", "controller", "touch"};
  help.modeNames = {"BUTTONS", "JOYSTICK", "TILT"};
  step();
  EXPECT_EQ(text.text, "keyboard, BUTTONS:\nClimb: Space");
  ControlGuide::setMode(ControlMode::Joystick);
  step();
  EXPECT_EQ(text.text, "keyboard, JOYSTICK:\nClimb: Left Shift\nThe stick flies");
  Input::setDevice(InputDevice::Touch);
  step();
  EXPECT_EQ(text.text, "touch, JOYSTICK:\nClimb: UP\nThe stick flies");
  ControlGuide::set(InputDevice::Touch, {{kAllModes, A::Climb, "RISE"}});
  step();
  EXPECT_EQ(text.text, "touch, JOYSTICK:\nClimb: RISE\nThe stick flies");
  Input::setDevice(InputDevice::Controller);  // no labels: the line naming a control is left out
  step();
  EXPECT_EQ(text.text, "controller, JOYSTICK:\nThe stick flies");
}

TEST_F(HelpViewsTest, ClickNoteShowsItsMessageForAWhileAfterEachClick) {
  Button& b = button("Calibrate", *root, {180, 48});
  GameObject& note = rect("Note", *root, {180, 30});
  GameObject& box = rect("Box", note, {180, 30});
  ClickNote& n = note.addComponent<ClickNote>();
  n.button = b;
  n.view = box;
  n.text = box.addComponent<Text>();
  n.message = "Level set";
  n.seconds = 1;
  step();
  EXPECT_FALSE(box.activeSelf()) << "nothing to say before a click";
  ASSERT_TRUE(b.click());
  step();
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(n.text->text, "Level set");
  run(0.5f);
  EXPECT_TRUE(box.activeSelf());
  ASSERT_TRUE(b.click());  // a second click starts the second over
  run(0.8f);
  EXPECT_TRUE(box.activeSelf());
  run(0.3f);
  EXPECT_FALSE(box.activeSelf());
  b.interactable = false;  // a click that does not go through says nothing
  EXPECT_FALSE(b.click());
  step();
  EXPECT_FALSE(box.activeSelf());
}

}  // namespace
}  // namespace kestrel::test
