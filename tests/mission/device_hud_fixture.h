#pragma once
// The real mission in play with the device HUD on its play panel, an
// in-memory settings store, and helpers that read what the player sees.

#include "mission/device_hud.h"
#include "mission/mission_fixture.h"
#include "platform/input/touch_components.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {

class DeviceHudTest : public MissionTest {
 protected:
  static constexpr const char* kPad = "Canvas/GamePlayPanel/ButtonsControl/ClimbPad";
  static constexpr const char* kGunButton = "Canvas/GamePlayPanel/FireButtons/MachineGunBtn";

  DeviceHudTest() { SettingsStore::setCurrent(&settings); }
  ~DeviceHudTest() override { SettingsStore::setCurrent(nullptr); }

  // In play with `heli`, the device HUD started, played by `device` from the start.
  void fly(InputDevice device, int heli = 0) {
    Input::setDevice(device);
    enter(1, heli);
    play();
    hud = world.findObjectOfType<DeviceHud>();
    ASSERT_NE(hud, nullptr) << "the play panel has no DeviceHud";
    step();
    ASSERT_EQ(log.errors(), 0) << log.lines().back().text;
  }
  float padAlpha() { return world.findByPath(kPad)->getComponent<Panel>()->color.a; }
  bool padTakesPointers() { return world.findByPath(kPad)->getComponent<TouchKey>()->enabled(); }
  Vector2 centreOf(const char* path) {
    return world.findByPath(path)->getComponent<UIRect>()->screenRect().center();
  }

  SettingsStore settings;  // in memory
  DeviceHud* hud = nullptr;
};

}  // namespace kestrel::test
