// The device in use, the action tables and the controls guide: how help lines
// are filtered by mode and device and filled with each device's labels.

#include "platform/input/control_guide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/keycode.h"

namespace kestrel {
namespace {

using A = ControlAction;
constexpr InputDevice kKeyboard = InputDevice::KeyboardMouse, kPad = InputDevice::Controller,
                      kTouch = InputDevice::Touch;

// Fills the guide with a small label table per device, so the expected texts below depend on these
// entries and not on the game's real ones.
class ControlGuideTest : public ::testing::Test {
 protected:
  // The reset comes first because it also empties the guide; called after the set calls it would
  // wipe the tables.
  ControlGuideTest() {
    Input::reset();
    // Each entry is a set of modes, an action and a label. MachineGun has two labels for the same
    // modes, which a help line joins with "or" in this order. Forward and Back exist for joystick
    // mode alone, so a line that needs them is dropped in buttons mode.
    ControlGuide::set(kKeyboard, {{kButtonsMode, A::Climb, "Space"},
                                  {kStickModes, A::Climb, "Left Shift"},
                                  {kAllModes, A::MachineGun, "Left Ctrl"},
                                  {kAllModes, A::MachineGun, "left mouse button"},
                                  {kJoystickMode, A::Forward, "Up arrow"},
                                  {kJoystickMode, A::Back, "Down arrow"},
                                  {kAllModes, A::Pause, "Esc"}});
    // One Climb label serves all modes here, unlike the keyboard's.
    ControlGuide::set(kPad, {{kAllModes, A::Climb, "A"},
                             {kAllModes, A::Forward, "Left stick up"},
                             {kAllModes, A::Back, "Left stick down"}});
    // Climb has a label in buttons mode only, and Pause has an empty one; both make lines
    // disappear on touch.
    ControlGuide::set(kTouch, {{kButtonsMode, A::Climb, "UP"}, {kAllModes, A::Pause, ""}});
  }
  // Input is static, so the device, the mode and the labels would otherwise carry over into the
  // next test.
  ~ControlGuideTest() override { Input::reset(); }
};

TEST(InputDevice, KeyboardAndMouseUntilAFrontEndSaysOtherwiseAndAgainAfterAReset) {
  Input::reset();
  EXPECT_EQ(Input::device(), InputDevice::KeyboardMouse);
  for (InputDevice d : {InputDevice::Touch, InputDevice::Controller, InputDevice::KeyboardMouse}) {
    Input::setDevice(d);
    Input::beginFrame();  // a frame does not forget it
    EXPECT_EQ(Input::device(), d);
  }
  // The loop above ends on KeyboardMouse, which is also the default, so another device is set
  // first to give the reset something to undo.
  Input::setDevice(InputDevice::Touch);
  Input::reset();
  EXPECT_EQ(Input::device(), InputDevice::KeyboardMouse);
}

TEST(ControlActions, KeyCodesAndFireButtonsByMode) {
  struct Case {
    A action;
    ControlMode mode;
    int code;
  };
  // kNone marks an action with no key in that mode: Forward in joystick mode, and MachineGun,
  // which is read through a named button instead.
  const Case cases[] = {
      {A::Climb, ControlMode::Buttons, keycode::kSpace},
      {A::Descend, ControlMode::Buttons, 'c'},
      {A::Climb, ControlMode::Joystick, keycode::kLeftShift},
      {A::Descend, ControlMode::Tilt, keycode::kSpace},
      {A::Forward, ControlMode::Buttons, 'w'},
      {A::TurnRight, ControlMode::Buttons, 'e'},
      {A::Forward, ControlMode::Joystick, keycode::kNone},
      {A::Pause, ControlMode::Tilt, keycode::kEscape},
      {A::MachineGun, ControlMode::Buttons, keycode::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(controlActionName(c.action)) + " in mode " + std::to_string(int(c.mode)));
    EXPECT_EQ(flightKeyCode(c.action, c.mode), c.code);
    // Bombs is not the action of any case, so a lookup that reports success without writing its
    // result is caught below.
    A back = A::Bombs;
    // The reverse lookup must find the action again from its code, and must refuse kNone rather
    // than match the first action without a key.
    EXPECT_EQ(flightActionOfKey(c.code, c.mode, back), c.code != keycode::kNone);
    if (c.code != keycode::kNone) {
      EXPECT_EQ(back, c.action);
    }
  }
  // Space climbs in one mode and descends in the others.
  A a;
  ASSERT_TRUE(flightActionOfKey(keycode::kSpace, ControlMode::Joystick, a));
  EXPECT_EQ(a, A::Descend);

  // Fire actions go through button names instead of key codes, and the name must lead back to the
  // same action.
  for (A fire : {A::MachineGun, A::Bombs, A::Missile1, A::Missile2, A::Missile3}) {
    const std::string_view button = fireButtonOf(fire);
    A back = A::Climb;
    ASSERT_TRUE(fireActionOf(button, back)) << button;
    EXPECT_EQ(back, fire);
  }
  EXPECT_EQ(fireButtonOf(A::Bombs), "BombFire");
  EXPECT_TRUE(fireButtonOf(A::Climb).empty());
  EXPECT_FALSE(fireActionOf("machinegun", a));

  // The cast relies on the actions being numbered from 0 without gaps up to kControlActionCount. A
  // new action needs a name that parses back.
  for (int i = 0; i < kControlActionCount; ++i) {
    A parsed = A::Pause;
    ASSERT_TRUE(parseControlAction(controlActionName(static_cast<A>(i)), parsed)) << i;
    EXPECT_EQ(parsed, static_cast<A>(i));
  }
  EXPECT_FALSE(parseControlAction("climb", a));
}

TEST(ControlGuideLabels, SharedWordsAreWrittenOnce) {
  struct Case {
    std::vector<std::string_view> labels;
    const char* joined;
  };
  // Words shared at the start or at the end are written once: "Left stick up" and "Left stick
  // down" share "Left stick", leaving up / down. YAW stands last in one label and first in the
  // other, so nothing is shared and both are kept whole.
  const Case cases[] = {
      {{"W", "S"}, "W / S"},
      {{"Left stick up", "Left stick down"}, "Left stick up / down"},
      {{"Up arrow", "Down arrow", "Left arrow", "Right arrow"}, "Up / Down / Left / Right arrow"},
      {{"MISSILE 1", "MISSILE 2", "MISSILE 3"}, "MISSILE 1 / 2 / 3"},
      {{"< YAW", "YAW >"}, "< YAW / YAW >"},
      {{"Left Ctrl", "B"}, "Left Ctrl / B"},                           // a one-word label shares nothing
      {{"Left stick up", "Right stick up"}, "Left / Right stick up"},  // the shared end
      {{"Left stick left", "Left arrow"},
       "Left stick left / Left arrow"},  // what is left must be one word each
      {{"Space"}, "Space"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(joinLabels(c.labels), c.joined);
}

TEST_F(ControlGuideTest, LinesAreFilteredAndFilledForTheDeviceAndMode) {
  struct Case {
    const char* line;
    InputDevice device;
    ControlMode mode;
    const char* filled;  // null: left out
  };
  const ControlMode buttons = ControlMode::Buttons, joystick = ControlMode::Joystick,
                    tilt = ControlMode::Tilt;
  // Tags of one kind are alternatives, while mode and device must both fit: "[Joystick Tilt]"
  // shows in tilt mode, but "[Buttons Keyboard]" is dropped in tilt mode and also on touch. A
  // known action with no label drops the whole line, whereas an unknown tag or placeholder leaves
  // the text as it is.
  const Case cases[] = {
      {"Take off: hold {Climb}", kKeyboard, buttons, "Take off: hold Space"},
      {"Take off: hold {Climb}", kKeyboard, tilt, "Take off: hold Left Shift"},
      {"Take off: hold {Climb}", kPad, joystick, "Take off: hold A"},
      {"Take off: hold {Climb}", kTouch, buttons, "Take off: hold UP"},
      {"Take off: hold {Climb}", kTouch, tilt, nullptr},  // no pad to climb with in that mode
      {"Gun: {MachineGun}", kKeyboard, buttons, "Gun: Left Ctrl or left mouse button"},
      {"Fly: {Forward/Back}", kKeyboard, joystick, "Fly: Up / Down arrow"},
      {"Fly: {Forward/Back}", kPad, tilt, "Fly: Left stick up / down"},
      {"Fly: {Forward/Back}", kKeyboard, buttons, nullptr},
      {"Pause: {Pause}", kTouch, buttons, nullptr},  // an empty label is no label
      {"[Joystick] stick", kKeyboard, joystick, "stick"},
      {"[Joystick] stick", kKeyboard, buttons, nullptr},
      {"[Joystick Tilt] sticks", kPad, tilt, "sticks"},
      {"[Touch] pads", kTouch, buttons, "pads"},
      {"[Touch] pads", kPad, buttons, nullptr},
      {"[Buttons Keyboard] keys", kKeyboard, buttons, "keys"},
      {"[Buttons Keyboard] keys", kKeyboard, tilt, nullptr},
      {"[Buttons Keyboard] keys", kTouch, buttons, nullptr},
      {"{Device} in {Mode} mode", kPad, tilt, "the pad in TILT mode"},
      // Typos show as written.
      {"[Joystik] {Clim} and {Climb/Dive}", kKeyboard, buttons, "[Joystik] {Clim} and {Climb/Dive}"},
      {"an open {brace", kKeyboard, buttons, "an open {brace"},
  };
  // These placeholders are not actions; the caller supplies their text.
  const NamedText names[] = {{"Device", "the pad"}, {"Mode", "TILT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " on device " + std::to_string(int(c.device)) + " in mode " +
                 std::to_string(int(c.mode)));
    // A starting value shows whether the call replaces the old contents or appends to them. For a
    // line that is left out, the string is not checked.
    std::string out = "stale";
    const bool shown = fillControlLine(c.line, c.device, c.mode, names, out);
    EXPECT_EQ(shown, c.filled != nullptr);
    if (c.filled) {
      EXPECT_EQ(out, c.filled);
    }
  }
  const std::vector<std::string> lines = {"[Buttons] one", "[Joystick] two", "three {Climb}"};
  // The dropped first line leaves no blank line behind, and the newline stands between lines, not
  // after the last.
  EXPECT_EQ(fillControlText(lines, kKeyboard, joystick, {}), "two\nthree Left Shift");
}

TEST_F(ControlGuideTest, TheRevisionMovesWithEveryChangeAndTheResetClearsIt) {
  // Revisions are compared just as equal or different, so the size of the step is free to change.
  const unsigned before = ControlGuide::revision();
  // The fixture's reset has already put the mode at Buttons, so this sets the value it has.
  ControlGuide::setMode(ControlMode::Buttons);  // no change
  EXPECT_EQ(ControlGuide::revision(), before);
  ControlGuide::setMode(ControlMode::Tilt);
  EXPECT_NE(ControlGuide::revision(), before);
  const unsigned moved = ControlGuide::revision();
  // Replacing a table counts as a change too, even with an empty one. The keyboard's labels must
  // survive it.
  ControlGuide::set(kTouch, {});
  EXPECT_NE(ControlGuide::revision(), moved);
  EXPECT_EQ(ControlGuide::label(kKeyboard, ControlMode::Tilt, A::Climb), "Left Shift");
  // Resetting Input clears the guide's mode and labels as well, which is what the fixture's
  // destructor depends on.
  Input::reset();
  EXPECT_EQ(ControlGuide::mode(), ControlMode::Buttons);
  EXPECT_TRUE(ControlGuide::labels(kKeyboard).empty());
}

}  // namespace
}  // namespace kestrel
