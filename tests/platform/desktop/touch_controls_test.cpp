#include "platform/input/touch_controls.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

// A 1280 x 720 canvas at scale 1: a pad, a stick and a fire button, and a
// UI button partly over the pad.
class TouchControlsTest : public UiTest {
 protected:
  TouchControlsTest() {
    Input::reset();
    GameObject& c = canvas("Canvas");
    pad = &rect("ClimbPad", c, {100, 100}, {-300, 0});  // x 290..390, y 310..410
    pad->addComponent<TouchKey>().keyCode = 32;
    stickObject = &rect("Stick", c, {200, 200}, {0, 0});  // centre (640, 360), radius 100
    stick = &stickObject->addComponent<TouchJoystick>();
    stick->deadZone = 0.2f;
    rect("Fire", c, {100, 100}, {300, 0}).addComponent<TouchButton>().buttonName =
        "MachineGun";                                    // x 890..990
    uiButton = &button("Menu", c, {40, 40}, {-250, 0});  // over the pad's right part: x 370..410
  }
  ~TouchControlsTest() override { Input::reset(); }

  GameObject* pad = nullptr;
  GameObject* stickObject = nullptr;
  TouchJoystick* stick = nullptr;
  Button* uiButton = nullptr;
};

TEST_F(TouchControlsTest, PadHoldsItsKeyWhilePressedWhereverThePointerMoves) {
  Input::beginFrame();
  EXPECT_EQ(TouchControls::pointerDown(world, 1, {300, 360}), PointerRoute::TouchControl);
  EXPECT_TRUE(Input::getKey(32));
  EXPECT_TRUE(Input::getKeyDown(32));
  TouchControls::pointerMove(world, 1, {100, 100});  // slid off: still held
  EXPECT_TRUE(Input::getKey(32));
  EXPECT_EQ(TouchControls::pointerUp(world, 1, {100, 100}), nullptr);
  EXPECT_FALSE(Input::getKey(32));
}

TEST_F(TouchControlsTest, KeyHeldByTwoPointersIsReleasedByTheLast) {
  TouchControls::pointerDown(world, 1, {300, 330});
  TouchControls::pointerDown(world, 2, {300, 390});
  TouchControls::pointerUp(world, 1, {300, 330});
  EXPECT_TRUE(Input::getKey(32));
  TouchControls::pointerUp(world, 2, {300, 390});
  EXPECT_FALSE(Input::getKey(32));
}

TEST_F(TouchControlsTest, FireButtonHoldsItsVirtualButton) {
  TouchControls::pointerDown(world, 3, {940, 360});
  EXPECT_TRUE(Input::getButton("MachineGun"));
  TouchControls::pointerUp(world, 3, {940, 360});
  EXPECT_FALSE(Input::getButton("MachineGun"));
}

TEST_F(TouchControlsTest, PointersOffTheControlsGoToTheUi) {
  // On the UI button drawn over the pad: the button is pressed and clicked, the key never held.
  EXPECT_EQ(TouchControls::pointerDown(world, 0, {390, 360}), PointerRoute::UiButton);
  EXPECT_FALSE(Input::getKey(32));
  EXPECT_EQ(TouchControls::pointerUp(world, 0, {390, 360}), uiButton);
  ASSERT_EQ(clicks().names.size(), 1u);
  EXPECT_EQ(clicks().names[0], "Menu");
  // On nothing at all.
  EXPECT_EQ(TouchControls::pointerDown(world, 0, {100, 100}), PointerRoute::Nothing);
  EXPECT_EQ(TouchControls::pointerUp(world, 0, {100, 100}), nullptr);
  EXPECT_EQ(clicks().names.size(), 1u);
}

TEST_F(TouchControlsTest, StickAxesFollowTheOffsetAndReturnToZero) {
  struct Case {
    Vector2 point;
    float horizontal, vertical;
  };
  // Radius 100 around (640, 360), dead zone 0.2: values ramp from 0 at 20 px to 1 at the rim.
  const Case cases[] = {
      {{640, 360}, 0, 0},       // centre
      {{655, 360}, 0, 0},       // inside the dead zone
      {{740, 360}, 1, 0},       // right rim
      {{640, 260}, 0, 1},       // top rim is up (+1)
      {{600, 360}, -0.25f, 0},  // 40 px left: (0.4 - 0.2) / 0.8
      {{640, 900}, 0, -1},      // far below: clamped to the rim
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.point.x << "," << c.point.y);
    TouchControls::pointerDown(world, 5, {640, 360});
    TouchControls::pointerMove(world, 5, c.point);
    EXPECT_NEAR(Input::getAxis("Horizontal"), c.horizontal, 1e-4f);
    EXPECT_NEAR(Input::getAxis("Vertical"), c.vertical, 1e-4f);
    EXPECT_TRUE(stick->held());
    EXPECT_LE(stick->knob().magnitude(), 1.0001f);
    TouchControls::pointerUp(world, 5, c.point);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0);
    EXPECT_EQ(Input::getAxis("Vertical"), 0);
    EXPECT_FALSE(stick->held());
  }
}

TEST_F(TouchControlsTest, ControlThatGoesInactiveLetsGoAtTheEndOfTheFrame) {
  TouchControls::pointerDown(world, 1, {300, 360});
  TouchControls::pointerDown(world, 2, {700, 360});
  ASSERT_TRUE(Input::getKey(32));
  ASSERT_TRUE(TouchControls::of(world).joystickHeld());
  pad->setActive(false);
  stickObject->setActive(false);
  step();
  EXPECT_FALSE(Input::getKey(32));
  EXPECT_FALSE(TouchControls::of(world).joystickHeld());
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
  // The pointer's later release is harmless, and a press there now reaches nothing.
  EXPECT_EQ(TouchControls::pointerUp(world, 1, {300, 360}), nullptr);
  EXPECT_EQ(TouchControls::pointerDown(world, 1, {300, 360}), PointerRoute::Nothing);
}

TEST(TouchJoystickAxes, DeadZoneAndClamping) {
  struct Case {
    Vector2 offset;
    float deadZone;
    Vector2 expected;
  };
  const Case cases[] = {
      {{0.1f, 0}, 0.15f, {0, 0}},
      {{0.575f, 0}, 0.15f, {0.5f, 0}},
      {{3, 4}, 0.0f, {0.6f, 0.8f}},  // beyond the rim: the direction at full length
      {{0, -1}, 0.5f, {0, -1}},
      {{0.5f, 0}, 2.0f, {0, 0}},  // a dead zone past the rim is taken as (almost) all of it
  };
  for (const Case& c : cases) {
    const Vector2 a = TouchJoystick::axesFor(c.offset, c.deadZone);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.offset.x << "," << c.offset.y;
  }
}

}  // namespace
}  // namespace kestrel::test
