// With the on-screen controls faded out for keyboard play, the keys still
// fire every weapon the helicopter carries (a fire key works only while its
// button is shown, and a faded button still is), and a mouse click where a
// faded pad lies goes to the game instead of the invisible pad.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "mission/device_hud_fixture.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/key_mapping.h"
#include "platform/input/touch_controls.h"

namespace kestrel::test {
namespace {

class FadedControlsTest : public DeviceHudTest {
 protected:
  void send(SDL_Event e) { devices.handle(e, world, 1); }
  void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    send(e);
  }
  void mouse(Vector2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    send(e);
  }
  // The default key of a fire action.
  static SDL_Keycode keyOf(ControlAction action) {
    for (const desktop::KeyBinding& b : desktop::defaultKeyBindings())
      if (b.action == action) return b.sdlKey;
    return SDLK_UNKNOWN;
  }

  desktop::DesktopInput devices;
};

TEST_F(FadedControlsTest, FadedFireButtonsStillLetTheirKeysFireTheWeaponsCarried) {
  bool someMissing = false;
  for (int heli = 0; heli < 4; ++heli) {
    fly(InputDevice::KeyboardMouse, heli);
    run(hud->fadeDelay + hud->fadeTime + 0.1f);
    ASSERT_EQ(hud->shown(), 0) << "faded";
    for (std::string_view name : Input::kTouchButtons) {
      SCOPED_TRACE(std::to_string(heli) + " " + std::string(name));
      ControlAction action;
      ASSERT_TRUE(fireActionOf(name, action));
      // The helicopter's weapons set which fire buttons are active; the fade leaves that alone.
      bool carried = false;
      for (TouchButton* b : world.findByPath(kGunButton)
                                ->transform()
                                .parent()
                                ->gameObject()
                                .getComponentsInChildren<TouchButton>(true))
        if (b->buttonName == name) carried = b->gameObject().activeSelf();
      someMissing |= !carried;
      EXPECT_EQ(TouchControls::buttonShown(world, name), carried) << "faded counts as shown";
      Input::beginFrame();
      key(keyOf(action), true);
      EXPECT_EQ(Input::getButton(name), carried);
      key(keyOf(action), false);
      EXPECT_FALSE(Input::getButton(name));
    }
  }
  EXPECT_TRUE(someMissing) << "every helicopter carries every weapon: the hidden case is not tried";
}

TEST_F(FadedControlsTest, AClickOnAFadedPadFiresTheGunAndATouchHoldsThePad) {
  fly(InputDevice::KeyboardMouse);
  run(hud->fadeDelay + hud->fadeTime + 0.1f);
  const Vector2 pad = centreOf(kPad);
  mouse(pad, true);
  EXPECT_FALSE(Input::getKey(keycode::kSpace)) << "the invisible pad holds nothing";
  EXPECT_TRUE(Input::getButton("MachineGun")) << "a left click off the controls fires";
  mouse(pad, false);

  // A touch brings the pads back; the next touch on the pad holds its key.
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 7;
  touch.tfinger.x = 0.5f;
  touch.tfinger.y = 0.5f;
  send(touch);
  touch.type = SDL_FINGERUP;
  send(touch);
  step();
  EXPECT_EQ(hud->shown(), 1);
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.x = pad.x / static_cast<float>(Screen::width());
  touch.tfinger.y = pad.y / static_cast<float>(Screen::height());
  send(touch);
  EXPECT_TRUE(Input::getKey(keycode::kSpace));
}

}  // namespace
}  // namespace kestrel::test
