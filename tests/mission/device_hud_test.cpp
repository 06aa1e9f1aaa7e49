// The on-screen controls follow the device in use: shown for touch, faded
// after a few seconds of keys or a controller, back at once on a touch, or
// pinned by the hud.touchControls setting; faded, the fire buttons leave
// key hints for the weapons the helicopter has.

#include <gtest/gtest.h>

#include "device_hud_fixture.h"
#include "platform/input/control_guide.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

TEST_F(DeviceHudTest, ControlsFadeAfterKeysOrAControllerAndComeBackAtOnceOnATouch) {
  for (InputDevice device : {InputDevice::KeyboardMouse, InputDevice::Controller}) {
    SCOPED_TRACE(static_cast<int>(device));
    fly(InputDevice::Touch);
    const float authored = padAlpha();
    ASSERT_GT(authored, 0.5f);
    EXPECT_EQ(hud->shown(), 1);

    Input::setDevice(device);
    run(hud->fadeDelay - 0.2f);
    EXPECT_EQ(hud->shown(), 1) << "still shown within the delay";
    EXPECT_FLOAT_EQ(padAlpha(), authored);
    run(0.2f + hud->fadeTime + 0.1f);
    EXPECT_EQ(hud->shown(), 0);
    EXPECT_EQ(padAlpha(), 0);
    EXPECT_FALSE(padTakesPointers());
    EXPECT_EQ(TouchControls::controlAt(world, centreOf(kPad)), nullptr) << "a faded pad takes no pointer";

    Input::setDevice(InputDevice::Touch);
    step();
    EXPECT_EQ(hud->shown(), 1);
    EXPECT_FLOAT_EQ(padAlpha(), authored);
    EXPECT_TRUE(padTakesPointers());
    EXPECT_NE(TouchControls::controlAt(world, centreOf(kPad)), nullptr);
  }
}

TEST_F(DeviceHudTest, TheSettingPinsTheControlsOnOrOff) {
  struct Case {
    const char* pin;
    InputDevice device;
    bool shown;
  } cases[] = {{"on", InputDevice::KeyboardMouse, true},
               {"on", InputDevice::Controller, true},
               {"off", InputDevice::Touch, false},
               {"auto", InputDevice::Touch, true},
               {"auto", InputDevice::KeyboardMouse, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pin) + " " + std::to_string(static_cast<int>(c.device)));
    settings.setChoice("hud.touchControls", c.pin);
    fly(c.device);
    run(hud->fadeDelay + hud->fadeTime + 0.5f);
    EXPECT_EQ(hud->shown(), c.shown ? 1 : 0);
    EXPECT_EQ(padAlpha() > 0, c.shown);
    EXPECT_EQ(hud->hintFor("MachineGun")->activeSelf(), !c.shown) << "hints stand in for faded buttons";
  }
  // Changed in play, it takes effect at once.
  settings.setChoice("hud.touchControls", "on");
  step();
  EXPECT_EQ(hud->shown(), 1);
}

TEST_F(DeviceHudTest, HintsShowOnlyTheWeaponsCarriedAndNameTheirKeysAsTheGuideDoes) {
  bool someMissing = false;
  for (int heli = 0; heli < 4; ++heli) {
    SCOPED_TRACE(heli);
    fly(InputDevice::KeyboardMouse, heli);
    for (std::string_view name : Input::kTouchButtons) {
      GameObject* hint = hud->hintFor(std::string(name));
      ASSERT_NE(hint, nullptr) << name;
      const bool carried = TouchControls::buttonShown(world, name);
      someMissing |= !carried;
      EXPECT_EQ(hint->activeInHierarchy(), carried) << name;
    }
  }
  EXPECT_TRUE(someMissing) << "no helicopter lacks a weapon: the case of a hidden hint is not tried";

  // The key follows the guide, so a rebinding or a controller renames it.
  auto keyOf = [&] {
    return hud->hintFor("MachineGun")
        ->transform()
        .find("KeyCap/Key")
        ->gameObject()
        .getComponent<Text>()
        ->text;
  };
  ControlGuide::set(InputDevice::KeyboardMouse, {{kAllModes, ControlAction::MachineGun, "F"}});
  ControlGuide::set(InputDevice::Controller, {{kAllModes, ControlAction::MachineGun, "RT"}});
  step();
  EXPECT_EQ(keyOf(), "F");
  Input::setDevice(InputDevice::Controller);
  step();
  EXPECT_EQ(keyOf(), "RT");
}

}  // namespace
}  // namespace kestrel::test
