// The desktop's tables of controls: the device in use follows the events, the
// help for each device and mode is named from the key and controller tables,
// and a binding changed in a table changes what the device does and what the
// help says alike.

#include <SDL_events.h>
#include <SDL_touch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/key_mapping.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

using A = ControlAction;
using desktop::FlightMode;

// Help lines that name every kind of control.
const std::vector<std::string> kLines = {
    "Take off: {Climb}, down: {Descend}",
    "Move: {Forward/Back}, turn: {TurnLeft/TurnRight}",
    "Tilt: {TiltForward/TiltBack/TiltLeft/TiltRight}",
    "Fire: {MachineGun}; {Bombs}; {Missile1/Missile2/Missile3}",
    "Pause: {Pause}",
};

class ControlsTablesTest : public UiTest {
 protected:
  // Input is static and outlives a test, so it is reset here and again in the destructor to keep
  // held keys and the device in use from leaking between tests. describeControls() is called just
  // this once: the tests that change a table later expect new help text without calling it again.
  ControlsTablesTest() {
    Input::reset();
    canvas("Canvas");
    devices.describeControls();
  }
  ~ControlsTablesTest() override { Input::reset(); }

  // The scale of 1 means mouse positions count as pixels already.
  void send(SDL_Event e) { devices.handle(e, world, 1); }
  void key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    send(e);
  }
  // Fills the same template lines for any device and mode, so differences in the text come from
  // the tables alone.
  std::string help(InputDevice device, ControlMode mode) { return fillControlText(kLines, device, mode, {}); }

  desktop::DesktopInput devices;
};

// The cases run in order on one state. Each event that must not count comes while a different
// device is in use, so a wrong switch would show: the released W, for instance, arrives while the
// controller is in use.
TEST_F(ControlsTablesTest, TheDeviceInUseIsTheLastOneThePlayerUsed) {
  // SDL_Event is a union whose members all begin with the type. The event is zeroed and given its
  // type first, then `set` fills in the fields belonging to that type.
  auto event = [](Uint32 type, auto set) {
    SDL_Event e{};
    e.type = type;
    set(e);
    return e;
  };
  auto nothing = [](SDL_Event&) {};
  struct Case {
    const char* what;
    SDL_Event event;
    InputDevice after;
  };
  // Stick values run from -32768 to 32767. The resting one, 3000, is about 9% of the way and must
  // be ignored; -30000 is about 92% and counts, so the sign must not matter.
  const Case cases[] = {
      {"a touch", event(SDL_FINGERDOWN, [](SDL_Event& e) { e.tfinger.fingerId = 1; }), InputDevice::Touch},
      {"the touch's mouse copy is still touch",
       event(SDL_MOUSEBUTTONDOWN,
             [](SDL_Event& e) {
               // SDL puts this id on mouse events it makes from touches. Without a check for it,
               // every touch would at once look like a mouse click.
               e.button.which = SDL_TOUCH_MOUSEID;
               e.button.button = SDL_BUTTON_LEFT;
             }),
       InputDevice::Touch},
      {"a controller button", event(SDL_CONTROLLERBUTTONDOWN, nothing), InputDevice::Controller},
      {"a key released is no new use", event(SDL_KEYUP, [](SDL_Event& e) { e.key.keysym.sym = SDLK_w; }),
       InputDevice::Controller},
      {"a key", event(SDL_KEYDOWN, [](SDL_Event& e) { e.key.keysym.sym = SDLK_w; }),
       InputDevice::KeyboardMouse},
      {"a stick resting off centre",
       event(SDL_CONTROLLERAXISMOTION, [](SDL_Event& e) { e.caxis.value = 3000; }),
       InputDevice::KeyboardMouse},
      {"a stick pushed", event(SDL_CONTROLLERAXISMOTION, [](SDL_Event& e) { e.caxis.value = -30000; }),
       InputDevice::Controller},
      {"a mouse click", event(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) { e.button.button = SDL_BUTTON_RIGHT; }),
       InputDevice::KeyboardMouse},
      {"a trigger pulled", event(SDL_CONTROLLERAXISMOTION, [](SDL_Event& e) { e.caxis.value = 32767; }),
       InputDevice::Controller},
      {"a key held down repeating is no new use",
       event(SDL_KEYDOWN,
             [](SDL_Event& e) {
               e.key.keysym.sym = SDLK_w;
               e.key.repeat = 1;
             }),
       InputDevice::Controller},
  };
  // The device after a reset, so the first case, a touch, is a real change.
  EXPECT_EQ(Input::device(), InputDevice::KeyboardMouse);
  for (const Case& c : cases) {
    send(c.event);
    EXPECT_EQ(Input::device(), c.after) << c.what;
  }
}

TEST_F(ControlsTablesTest, TheHelpForEachDeviceAndModeNamesTheTablesControls) {
  struct Case {
    InputDevice device;
    ControlMode mode;
    const char* text;
  };
  const InputDevice keys = InputDevice::KeyboardMouse, pad = InputDevice::Controller;
  // Actions joined by a slash share the words they have in common, as in "Up / Down / Left / Right
  // arrow", and two controls for one action are joined by "or". In Tilt mode the Move line is
  // missing altogether, and on the controller tilting goes from the right stick to the left.
  const Case cases[] = {
      {keys, ControlMode::Buttons,
       "Take off: Space, down: C\nMove: W / S, turn: Q / E\nTilt: Up / Down / Left / Right arrow\n"
       "Fire: Left Ctrl or left mouse button; B; 1 / 2 / 3\nPause: Esc"},
      {keys, ControlMode::Joystick,
       "Take off: Space, down: C\nMove: W / S, turn: Q / E\nTilt: Up / Down / Left / Right arrow\n"
       "Fire: Left Ctrl or left mouse button; B; 1 / 2 / 3\nPause: Esc"},
      {keys, ControlMode::Tilt,
       "Take off: Space, down: C\nTilt: Up / Down / Left / Right arrow\n"
       "Fire: Left Ctrl or left mouse button; B; 1 / 2 / 3\nPause: Esc"},
      {pad, ControlMode::Buttons,
       "Take off: A, down: B\nMove: Left stick up / down, turn: Left stick left / right\n"
       "Tilt: Right stick up / down / left / right\nFire: RT; LT; X / Y / RB\nPause: Start or Back"},
      {pad, ControlMode::Joystick,
       "Take off: A, down: B\nMove: Left stick up / down, turn: Left stick left / right\n"
       "Tilt: Right stick up / down / left / right\nFire: RT; LT; X / Y / RB\nPause: Start or Back"},
      {pad, ControlMode::Tilt,
       "Take off: A, down: B\nTilt: Left stick up / down / left / right\nFire: RT; LT; X / Y / RB\n"
       "Pause: Start or Back"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(help(c.device, c.mode), c.text) << "device " << int(c.device) << ", mode " << int(c.mode);
  // Here the control comes from the mouse table, which binds Tilt to the right button.
  const std::vector<std::string> mouse = {"Tilt by mouse: hold the {Tilt}"};
  EXPECT_EQ(fillControlText(mouse, keys, ControlMode::Tilt, {}),
            "Tilt by mouse: hold the right mouse button");
}

TEST_F(ControlsTablesTest, AKeyChangedInTheTableIsTheKeyThatPlaysAndTheKeyTheHelpNames) {
  std::vector<desktop::KeyBinding> keys = desktop::defaultKeyBindings();
  // Only the key changes in each entry. The action stays, so the new key must produce what the old
  // one did.
  for (desktop::KeyBinding& k : keys) {
    if (k.action == A::Climb) k.sdlKey = SDLK_r;
    if (k.action == A::MachineGun) k.sdlKey = SDLK_f;
    if (k.action == A::Forward) k.sdlKey = SDLK_i;
  }
  // The mouse table goes in unchanged, which is why the help below still offers the left mouse
  // button beside F.
  devices.setKeyBindings(keys, desktop::defaultMouseBindings());
  EXPECT_EQ(help(InputDevice::KeyboardMouse, ControlMode::Buttons).find("Take off: R, down: C\n"), 0u);
  EXPECT_NE(help(InputDevice::KeyboardMouse, ControlMode::Buttons).find("Fire: F or left mouse button;"),
            std::string::npos);

  // Sets the flight mode before any key goes down, since what a key does depends on the mode.
  devices.update(world, FlightMode::Buttons, true, 1280, 720);
  key(SDLK_r, true);
  // 32 is the game's key code for climbing, whichever physical key is bound to it.
  EXPECT_TRUE(Input::getKey(32)) << "R holds the climb key";
  key(SDLK_r, false);
  EXPECT_FALSE(Input::getKey(32));
  key(SDLK_f, true);
  EXPECT_TRUE(Input::getButton("MachineGun"));
  key(SDLK_f, false);
  key(SDLK_LCTRL, true);
  EXPECT_FALSE(Input::getButton("MachineGun")) << "the old key fires no more";
  key(SDLK_LCTRL, false);
  key(SDLK_SPACE, true);
  EXPECT_FALSE(Input::getKey(32)) << "nor does the old climb key climb, though 32 is its own code";
  key(SDLK_SPACE, false);

  devices.update(world, FlightMode::Joystick, true, 1280, 720);
  key(SDLK_i, true);
  // The axis is read only after an update, both for the press and for the release: update() is
  // what turns held keys into stick values.
  devices.update(world, FlightMode::Joystick, true, 1280, 720);
  EXPECT_GT(Input::getAxis("Vertical"), 0) << "I pushes the stick forward";
  key(SDLK_i, false);
  devices.update(world, FlightMode::Joystick, true, 1280, 720);
  EXPECT_EQ(Input::getAxis("Vertical"), 0);
}

TEST_F(ControlsTablesTest, AControllerButtonChangedInTheTableIsTheOneThatPlaysAndTheOneTheHelpNames) {
  std::vector<desktop::PadBinding> pad = desktop::defaultPadBindings();
  // Y keeps its default missile as well, so it now has two actions.
  for (desktop::PadBinding& b : pad)
    if (b.action == A::Climb) b.input = desktop::PadInput::Y;
  devices.setPadBindings(pad);
  EXPECT_EQ(help(InputDevice::Controller, ControlMode::Buttons).find("Take off: Y, down: B\n"), 0u);

  desktop::PadState y;
  y.y = true;
  // mapPad is given the state and the table directly, so no controller is needed. Only the key
  // list is compared, and it must hold the climb key and nothing else.
  EXPECT_EQ(desktop::mapPad(y, FlightMode::Buttons, true, pad).keys, std::vector<int>{32});
  desktop::PadState a;
  a.a = true;
  // A has lost its only key, so the list is empty rather than still holding 32.
  EXPECT_TRUE(desktop::mapPad(a, FlightMode::Buttons, true, pad).keys.empty());
}

// Covers two ways a key could be let go of wrongly: too early, while another key still holds the
// same code, and not at all, when the mode changes between press and release.
TEST_F(ControlsTablesTest, AKeyHoldsWhatItHeldWhenPressedUntilItAndEveryOtherHolderLetGo) {
  std::vector<desktop::KeyBinding> keys = desktop::defaultKeyBindings();
  // Added to the default entry, not in place of it, so both Space and R now hold code 32.
  keys.push_back({kButtonsMode, A::Climb, SDLK_r});  // a second climb key, in Buttons mode only
  devices.setKeyBindings(keys, desktop::defaultMouseBindings());
  devices.update(world, FlightMode::Buttons, true, 1280, 720);
  key(SDLK_r, true);
  key(SDLK_SPACE, true);
  // The first of two holders lets go. Clearing the code on any release would end the climb here
  // with Space still down.
  key(SDLK_r, false);
  EXPECT_TRUE(Input::getKey(32)) << "space still holds it";
  key(SDLK_SPACE, false);
  EXPECT_FALSE(Input::getKey(32));

  key(SDLK_r, true);
  devices.update(world, FlightMode::Joystick, true, 1280, 720);  // where R does nothing
  // Looking R up again in Joystick mode would find no climb to release and leave 32 held for good.
  // The release has to use what was recorded at the press.
  key(SDLK_r, false);
  EXPECT_FALSE(Input::getKey(32)) << "let go of as pressed, not as the new mode would have it";
  devices.releaseAll(world);
}

}  // namespace
}  // namespace kestrel::test
