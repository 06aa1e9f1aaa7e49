// The keyboard walks the screen's buttons outside flight, as the controller's
// D-pad does: arrows choose, Enter clicks; in flight the arrows only fly.
// Under an overlay (a full-screen ad) the keys are the overlay's alone.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "platform/desktop/desktop_input.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

// Puts three buttons in a column, 100 units apart, so that the order of choice is Top, Middle,
// Bottom.
class KeyboardNavigationTest : public UiTest {
 protected:
  KeyboardNavigationTest() {
    Input::reset();
    GameObject& c = canvas("Canvas");
    top = &button("Top", c, {200, 60}, {0, 100});
    middle = &button("Middle", c, {200, 60}, {0, 0});
    bottom = &button("Bottom", c, {200, 60}, {0, -100});
    devices.onUiClick = [this] { ++uiClicks; };
  }
  ~KeyboardNavigationTest() override { Input::reset(); }

  // Sends the press and the release with no frame between them, so nothing stays held afterwards.
  void press(SDL_Keycode sym) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = sym;
      devices.handle(e, world, 1);
    }
  }
  void flying(bool on) { devices.update(world, desktop::FlightMode::Buttons, on, 1280, 720); }
  // The keyboard's choice is shown as hovering, the same state a pointer gives, so this also tells
  // which button is chosen.
  bool hovered(const Button* b) { return EventSystem::of(world).isHovered(*b); }

  desktop::DesktopInput devices;
  Button *top = nullptr, *middle = nullptr, *bottom = nullptr;
  int uiClicks = 0;
};

TEST_F(KeyboardNavigationTest, ArrowsChooseAndEnterClicksOutsideFlight) {
  flying(false);
  struct Step {
    SDL_Keycode key;
    Button** chosen;  // the button shown highlighted after the key
  };
  // With nothing chosen, the first Down takes Top. Right steps on like Down and Left steps back
  // like Up, and both ends wrap: Down from Bottom gives Top, Up from Top gives Bottom. The walk
  // ends on Middle, which Enter then clicks.
  const Step steps[] = {{SDLK_DOWN, &top}, {SDLK_DOWN, &middle}, {SDLK_RIGHT, &bottom},
                        {SDLK_DOWN, &top}, {SDLK_UP, &bottom},   {SDLK_LEFT, &middle}};
  for (const Step& s : steps) {
    press(s.key);
    EXPECT_TRUE(hovered(*s.chosen)) << SDL_GetKeyName(s.key) << " should choose "
                                    << (*s.chosen)->gameObject().name();
  }
  press(SDLK_RETURN);
  ASSERT_EQ(clicks().names, std::vector<std::string>{"Middle"});
  press(SDLK_KP_ENTER);
  EXPECT_EQ(clicks().names.size(), 2u);
  EXPECT_EQ(uiClicks, 2);  // the click sound, as for a pointer's click
}

TEST_F(KeyboardNavigationTest, InFlightTheArrowsOnlyFlyAndEnterClicksNothing) {
  flying(true);
  press(SDLK_DOWN);
  press(SDLK_RETURN);
  EXPECT_FALSE(hovered(top));
  EXPECT_TRUE(clicks().names.empty());
  EXPECT_EQ(uiClicks, 0);
}

TEST_F(KeyboardNavigationTest, EnterWithNothingChosenClicksNothing) {
  flying(false);
  press(SDLK_RETURN);
  EXPECT_TRUE(clicks().names.empty());
}

TEST_F(KeyboardNavigationTest, UnderAnOverlayTheGameGetsNoKeysAndEscapeGoesToTheOverlay) {
  flying(true);
  int backs = 0;
  devices.onOverlayBack = [&backs] { ++backs; };
  // Sent by hand because press() would also release the key, and Space must still be held when the
  // overlay opens.
  SDL_Event space{};
  space.type = SDL_KEYDOWN;
  space.key.keysym.sym = SDLK_SPACE;
  devices.handle(space, world, 1);
  ASSERT_TRUE(Input::getKey(keycode::kSpace));
  devices.setOverlay(world, true);
  EXPECT_FALSE(Input::getKey(keycode::kSpace)) << "what the game held is let go";

  // Starts a new frame, so the key down and key up checks below cover only the presses that
  // follow.
  Input::beginFrame();
  press(SDLK_c);
  press(SDLK_ESCAPE);
  EXPECT_EQ(backs, 1);
  for (int code : {keycode::kEscape, keycode::letter('c')})
    EXPECT_FALSE(Input::getKeyDown(code) || Input::getKeyUp(code)) << code;
  // In flight too, the arrows and Enter work the overlay's buttons.
  press(SDLK_DOWN);
  press(SDLK_RETURN);
  // Down chose Top, the first button, although the game is still in flight: the overlay takes
  // precedence.
  EXPECT_EQ(clicks().names, std::vector<std::string>{"Top"});

  devices.setOverlay(world, false);
  press(SDLK_ESCAPE);
  // press() ends with a release, so the key up shows that Escape reaches the game again, while
  // backs stays at 1.
  EXPECT_TRUE(Input::getKeyUp(keycode::kEscape));
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace kestrel::test
