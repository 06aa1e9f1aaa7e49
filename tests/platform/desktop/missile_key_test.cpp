// A missile key stands for its on-screen button: on a helicopter that lacks
// the kind, the button is hidden and the key fires nothing; with the kind it
// fires. So does an input script's button press, which plays as a finger.
// Played on the real mission, every helicopter and every kind.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "mission/mission_fixture.h"
#include "platform/desktop/desktop_input.h"
#include "platform/input/touch_controls.h"
#include "platform/runner/input_script.h"
#include "weapons/heli_weapons.h"

namespace kestrel::test {
namespace {

class MissileKeyTest : public MissionTest {
 protected:
  void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    devices.handle(e, world, 1);
  }
  void scriptButton(const char* name, bool down) {
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Button;
    a.name = name;
    a.down = down;
    applyScriptAction(a, world);
  }
  HeliWeapons& weapons() { return *gm->MyPlayer->getComponentInChildren<HeliWeapons>(); }

  desktop::DesktopInput devices;
};

struct Kind {
  SDL_Keycode key;
  const char* button;
  bool HeliWeapons::*carried;
};
const Kind kKinds[] = {{SDLK_1, "Missile1", &HeliWeapons::IsFastMissile},
                       {SDLK_2, "Missile2", &HeliWeapons::IsMidiumMissile},
                       {SDLK_3, "Missile3", &HeliWeapons::IsSlowMissile}};

TEST_F(MissileKeyTest, AKeyOrScriptPressFiresOnlyTheKindsTheHelicopterCarries) {
  bool someKindMissing = false;
  for (bool fromScript : {false, true})
    for (int heli = 0; heli < 4; ++heli) {
      for (const Kind& kind : kKinds) {
        SCOPED_TRACE(std::string(fromScript ? "script" : "key") + ", helicopter " + std::to_string(heli) +
                     ", " + kind.button);
        Input::beginFrame();  // the last case's press is no edge any more
        enter(1, heli);
        gm->OnButtonClick("1");  // in play: the fire buttons show
        step();
        const bool carried = weapons().*kind.carried;
        someKindMissing |= !carried;
        EXPECT_EQ(TouchControls::buttonShown(world, kind.button), carried);
        fromScript ? scriptButton(kind.button, true) : key(kind.key, true);
        EXPECT_EQ(Input::getButtonDown(kind.button), carried);
        step();
        EXPECT_EQ(static_cast<bool>(weapons().MissileTemp), carried);
        fromScript ? scriptButton(kind.button, false) : key(kind.key, false);
        EXPECT_FALSE(Input::getButton(kind.button));
      }
    }
  ASSERT_TRUE(someKindMissing) << "every helicopter carries every kind: the hidden-button case goes untested";
}

// The rule needs a hidden button: a scene without on-screen fire buttons (a
// test scene, a tool) takes every press, and the gun's button, shown in
// play, takes its key.
TEST_F(MissileKeyTest, ScenesWithoutTheButtonAndShownButtonsTakeThePress) {
  EXPECT_TRUE(TouchControls::buttonShown(world, "Missile2"));  // nothing loaded yet
  enter(1, 0);
  EXPECT_FALSE(TouchControls::buttonShown(world, "MachineGun"));  // the briefing hides the play panel
  gm->OnButtonClick("1");
  EXPECT_TRUE(TouchControls::buttonShown(world, "MachineGun"));
  key(SDLK_LCTRL, true);
  EXPECT_TRUE(Input::getButton("MachineGun"));
}

}  // namespace
}  // namespace kestrel::test
