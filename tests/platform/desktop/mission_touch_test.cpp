// The mission scene's on-screen controls: each carries the key or button
// its flight mode reads, and pressing the climb pad in play climbs.

#include <gtest/gtest.h>

#include "mission/mission_fixture.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {
namespace {

class MissionTouchTest : public MissionTest {
 protected:
  // Fingers play here: the on-screen controls show for touch (and fade for keys).
  MissionTouchTest() { Input::setDevice(InputDevice::Touch); }

  // Goes through the layout, so a test presses where the control really lies on the screen. The
  // helper returns a value and so cannot use a fatal assertion; a wrong path records a failure and
  // yields (0, 0) instead of dereferencing null.
  Vector2 centreOf(const char* path) {
    GameObject* g = world.findByPath(path);
    EXPECT_NE(g, nullptr) << path;
    if (!g) return {};
    const UiPlacement p = placeUi(*g);
    return p.toScreen(p.rect.center());
  }
};

// The same code can mean opposite things: 32 is on the climb pad of ButtonsControl but on the
// descend button of JoystickControl, so the two groups must not be swapped. Only enter() is
// called, so the lookup has to find the controls before play begins.
TEST_F(MissionTouchTest, ControlsCarryTheirModesKeysAndButtons) {
  enter();
  struct KeyCase {
    const char* path;
    int key;
  };
  const KeyCase keys[] = {
      {"Canvas/GamePlayPanel/ButtonsControl/ClimbPad", 32},
      {"Canvas/GamePlayPanel/ButtonsControl/DescendPad", 99},
      {"Canvas/GamePlayPanel/ButtonsControl/ForwardPad", 119},
      {"Canvas/GamePlayPanel/ButtonsControl/BackPad", 115},
      {"Canvas/GamePlayPanel/ButtonsControl/YawLeftPad", 113},
      {"Canvas/GamePlayPanel/ButtonsControl/YawRightPad", 101},
      {"Canvas/GamePlayPanel/JoystickControl/ClimbBtn", 304},
      {"Canvas/GamePlayPanel/JoystickControl/DescendBtn", 32},
  };
  for (const KeyCase& c : keys) {
    GameObject* g = world.findByPath(c.path);
    // Fatal on purpose, as the next line dereferences the object; the component below is guarded
    // in the same way.
    ASSERT_NE(g, nullptr) << c.path;
    TouchKey* k = g->getComponent<TouchKey>();
    ASSERT_NE(k, nullptr) << c.path;
    EXPECT_EQ(k->keyCode, c.key) << c.path;
  }
  struct ButtonCase {
    const char* name;
    const char* button;
  };
  const ButtonCase buttons[] = {{"MachineGunBtn", "MachineGun"},
                                {"BombBtn", "BombFire"},
                                {"SmallMissilebtn", "Missile1"},
                                {"MedMissileBtn", "Missile2"},
                                {"BigMissileBtn", "Missile3"}};
  for (const ButtonCase& c : buttons) {
    const std::string path = std::string("Canvas/GamePlayPanel/FireButtons/") + c.name;
    GameObject* g = world.findByPath(path);
    ASSERT_NE(g, nullptr) << path;
    TouchButton* b = g->getComponent<TouchButton>();
    ASSERT_NE(b, nullptr) << path;
    EXPECT_EQ(b->buttonName, c.button) << path;
  }
  EXPECT_NE(
      world.findByPath("Canvas/GamePlayPanel/JoystickControl/JoystickArea")->getComponent<TouchJoystick>(),
      nullptr);
}

// One press with no further pointer events must hold the key through 30 steps, and only the lift
// lets it go.
TEST_F(MissionTouchTest, ClimbPadHoldsSpaceInPlay) {
  enter();
  play();
  const Vector2 at = centreOf("Canvas/GamePlayPanel/ButtonsControl/ClimbPad");
  Input::beginFrame();
  // The route is asserted because a press that went elsewhere would make the key checks below
  // meaningless.
  ASSERT_EQ(TouchControls::pointerDown(world, 1, at), PointerRoute::TouchControl);
  EXPECT_TRUE(Input::getKey(32));
  step(30);
  EXPECT_TRUE(Input::getKey(32));
  TouchControls::pointerUp(world, 1, at);
  EXPECT_FALSE(Input::getKey(32));
}

// Presses the same spot as the climb test but without play(), so the hidden panel is the only
// difference. The press may take some other route, but it must not reach the pad or hold its key.
TEST_F(MissionTouchTest, PadsAreHiddenBeforePlay) {
  enter();
  const Vector2 at = centreOf("Canvas/GamePlayPanel/ButtonsControl/ClimbPad");
  EXPECT_NE(TouchControls::pointerDown(world, 1, at), PointerRoute::TouchControl);
  EXPECT_FALSE(Input::getKey(32));
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

TEST_F(MissionTouchTest, JoystickKnobFollowsTheThumbAndReturns) {
  enter();
  play();
  click("ChangeControl");  // Joystick mode shows the stick
  const char* areaPath = "Canvas/GamePlayPanel/JoystickControl/JoystickArea";
  UIRect* knob =
      world.findByPath("Canvas/GamePlayPanel/JoystickControl/JoystickArea/Knob")->getComponent<UIRect>();
  ASSERT_NE(knob, nullptr);
  const Vector2 centre = centreOf(areaPath);
  Input::beginFrame();
  ASSERT_EQ(TouchControls::pointerDown(world, 1, centre), PointerRoute::TouchControl);
  // The thumb goes 500 units right of the centre at the same height, so the axis must come close
  // to 1 while the knob moves along x alone.
  TouchControls::pointerMove(world, 1, Vector2(centre.x + 500, centre.y));  // far right: to the rim
  EXPECT_GT(Input::getAxis("Horizontal"), 0.9f);
  EXPECT_GT(knob->localPosition.x, 0);
  EXPECT_NEAR(knob->localPosition.y, 0, 1e-3f);
  // Lifted at the far point and not at the centre, so the zeros below can come only from letting
  // go, not from where the finger was.
  TouchControls::pointerUp(world, 1, Vector2(centre.x + 500, centre.y));
  EXPECT_EQ(knob->localPosition.x, 0);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
}

}  // namespace
}  // namespace kestrel::test
