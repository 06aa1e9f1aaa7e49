// SDL events into the game's input, with events made by hand (no devices,
// SDL not started).

#include "platform/desktop/desktop_input.h"

#include <SDL_events.h>
#include <SDL_touch.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

class DesktopInputTest : public UiTest {
 protected:
  DesktopInputTest() {
    Input::reset();
    GameObject& c = canvas("Canvas");
    rect("ClimbPad", c, {100, 100}, {-300, 0}).addComponent<TouchKey>().keyCode = 32;  // centre (340, 360)
    button("Start", c, {100, 100}, {300, 0});                                          // centre (940, 360)
    devices.onUiClick = [this] { ++uiClicks; };
  }
  ~DesktopInputTest() override { Input::reset(); }

  void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    devices.handle(e, world, 1);
  }
  void mouse(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    devices.handle(e, world, pixelsPerUnit);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    devices.handle(e, world, 1);
  }

  desktop::DesktopInput devices;
  float pixelsPerUnit = 1;
  int uiClicks = 0;
};

TEST_F(DesktopInputTest, KeysAndTheirFireButtons) {
  key(SDLK_w, true);
  key(SDLK_LCTRL, true);
  key(SDLK_1, true);
  EXPECT_TRUE(Input::getKey('w'));
  EXPECT_TRUE(Input::getKey(keycode::kLeftControl));
  EXPECT_TRUE(Input::getButton("MachineGun"));
  EXPECT_TRUE(Input::getKey('1'));  // the number key is also its ASCII code
  EXPECT_TRUE(Input::getButton("Missile1"));
  key(SDLK_LCTRL, false);
  EXPECT_FALSE(Input::getButton("MachineGun"));
  devices.releaseAll(world);  // focus lost
  EXPECT_FALSE(Input::getKey('w'));
  EXPECT_FALSE(Input::getButton("Missile1"));
}

TEST_F(DesktopInputTest, LeftButtonFiresOffTheControlsAndClicksOnThem) {
  mouse(true, 100, 100);  // on nothing
  EXPECT_TRUE(Input::getButton("MachineGun"));
  mouse(false, 100, 100);
  EXPECT_FALSE(Input::getButton("MachineGun"));

  mouse(true, 940, 360);  // on the UI button: a click on release, no gunfire
  EXPECT_FALSE(Input::getButton("MachineGun"));
  mouse(false, 940, 360);
  EXPECT_EQ(uiClicks, 1);
  EXPECT_EQ(clicks().names.size(), 1u);

  mouse(true, 340, 360);  // on the pad: its key
  EXPECT_TRUE(Input::getKey(32));
  EXPECT_FALSE(Input::getButton("MachineGun"));
  mouse(false, 340, 360);
  EXPECT_FALSE(Input::getKey(32));
}

TEST_F(DesktopInputTest, HighDpiMouseIsScaledToPixels) {
  pixelsPerUnit = 2;
  mouse(true, 170, 180);  // (340, 360) in pixels: the pad
  EXPECT_TRUE(Input::getKey(32));
  mouse(false, 170, 180);
}

TEST_F(DesktopInputTest, TouchesAreTheirOwnPointersAndTheirMouseCopiesAreIgnored) {
  // Two fingers: one on the pad, one on the button (positions are 0..1 of the screen).
  finger(SDL_FINGERDOWN, 11, 340.0f / 1280, 0.5f);
  finger(SDL_FINGERDOWN, 12, 940.0f / 1280, 0.5f);
  EXPECT_TRUE(Input::getKey(32));
  // SDL's mouse copy of the first touch must not fire the gun or release anything.
  mouse(true, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  EXPECT_FALSE(Input::getButton("MachineGun"));
  finger(SDL_FINGERUP, 12, 940.0f / 1280, 0.5f);
  EXPECT_EQ(uiClicks, 1);
  EXPECT_TRUE(Input::getKey(32));  // the other finger still holds the pad
  finger(SDL_FINGERUP, 11, 340.0f / 1280, 0.5f);
  EXPECT_FALSE(Input::getKey(32));
}

TEST_F(DesktopInputTest, TiltEmulationFromArrowsAndTheRightButton) {
  devices.update(world, desktop::FlightMode::Tilt, true, 1280, 720);
  EXPECT_EQ(Input::acceleration().z, -1);  // level
  key(SDLK_RIGHT, true);
  devices.update(world, desktop::FlightMode::Tilt, true, 1280, 720);
  EXPECT_GT(Input::acceleration().x, 0);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0) << "the arrows tilt; the stick is W, S, Q and E's";
  key(SDLK_RIGHT, false);
  // The mouse tilts while the right button is held: above the centre reads forward.
  mouse(true, 640, 0, SDL_BUTTON_RIGHT);
  devices.update(world, desktop::FlightMode::Tilt, true, 1280, 720);
  EXPECT_GT(Input::acceleration().y, 0);
  EXPECT_NEAR(Input::acceleration().x, 0, 1e-6f);
  mouse(false, 640, 0, SDL_BUTTON_RIGHT);
  devices.update(world, desktop::FlightMode::Tilt, true, 1280, 720);
  EXPECT_EQ(Input::acceleration().z, -1);
}

TEST_F(DesktopInputTest, ScriptAxisValuesStandUntilADeviceMoves) {
  devices.update(world, desktop::FlightMode::Joystick, true, 1280, 720);
  Input::setAxis("Vertical", 0.5f);  // as an input script would
  devices.update(world, desktop::FlightMode::Joystick, true, 1280, 720);
  EXPECT_EQ(Input::getAxis("Vertical"), 0.5f);
  key(SDLK_s, true);
  devices.update(world, desktop::FlightMode::Joystick, true, 1280, 720);
  EXPECT_EQ(Input::getAxis("Vertical"), -1);
}

}  // namespace
}  // namespace kestrel::test
