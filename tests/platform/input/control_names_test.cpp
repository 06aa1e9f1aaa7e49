// Which button and axis names the game's controls use.

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/touch_components.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

class ControlNames : public test::WorldTest {
 protected:
  ControlNames() { Input::reset(); }
  ~ControlNames() override { Input::reset(); }

  // An on-screen fire button for `name`, its object active or not.
  void addTouchButton(const std::string& name, bool active) {
    World::CreationBatch batch(world);  // the name is set before it wakes
    GameObject& g = world.createObject("Pad" + name);
    g.setActive(active);
    g.addComponent<TouchButton>().buttonName = name;
  }
};

TEST_F(ControlNames, TheTouchLayoutsNamesAreKnownWithoutBeingSet) {
  for (std::string_view b : Input::kTouchButtons) EXPECT_TRUE(Input::isControlButton(b)) << b;
  for (std::string_view a : Input::kTouchAxes) EXPECT_TRUE(Input::isControlAxis(a)) << a;
  EXPECT_TRUE(Input::buttonNames().empty());           // nothing is listed until set or declared
  EXPECT_FALSE(Input::isControlButton("Horizontal"));  // an axis, not a button
  EXPECT_FALSE(Input::isControlAxis("MachineGun"));
  EXPECT_FALSE(Input::isControlButton("machinegun"));  // names are exact
}

TEST_F(ControlNames, SettingDoesNotMakeANameKnownDeclaringDoesUntilReset) {
  Input::setButton("Fire", true);
  Input::setAxis("Sideways", 1);
  EXPECT_FALSE(Input::isControlButton("Fire"));
  EXPECT_FALSE(Input::isControlAxis("Sideways"));
  Input::declareButton("Fire");
  Input::declareAxis("Sideways");
  EXPECT_TRUE(Input::isControlButton("Fire"));
  EXPECT_TRUE(Input::isControlAxis("Sideways"));
  EXPECT_FALSE(Input::isControlAxis("Fire"));
  Input::reset();
  EXPECT_FALSE(Input::isControlButton("Fire"));
  EXPECT_FALSE(Input::isControlAxis("Sideways"));
  EXPECT_TRUE(Input::isControlButton("MachineGun"));
}

TEST_F(ControlNames, AnOnScreenButtonDeclaresItsNameWhenItWakes) {
  addTouchButton("Turbo", true);
  addTouchButton("Later", false);
  EXPECT_TRUE(Input::isControlButton("Turbo"));
  EXPECT_FALSE(Input::getButton("Turbo"));  // declared, not pressed
  EXPECT_FALSE(Input::isControlButton("Later"));
  world.findByPath("PadLater")->setActive(true);
  EXPECT_TRUE(Input::isControlButton("Later"));
}

}  // namespace
}  // namespace kestrel
