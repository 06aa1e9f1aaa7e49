// The keyboard walks the screen's buttons outside flight, as the controller's
// D-pad does: arrows choose, Enter clicks; in flight the arrows only fly.
// Under an overlay (a full-screen ad) the keys are the overlay's alone.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "platform/desktop/desktop_input.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_focus.h"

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
  EXPECT_TRUE(hovered(top)) << "the screen opens with its first button chosen";
  struct Step {
    SDL_Keycode key;
    Button** chosen;  // the button shown highlighted after the key
  };
  const Step steps[] = {{SDLK_DOWN, &middle},
                        {SDLK_RIGHT, &bottom},
                        {SDLK_DOWN, &top},
                        {SDLK_UP, &bottom},
                        {SDLK_LEFT, &middle}};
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

TEST_F(KeyboardNavigationTest, EnterOnAScreenWithoutButtonsClicksNothing) {
  for (Button* b : {top, middle, bottom}) b->gameObject().setActive(false);
  flying(false);
  press(SDLK_RETURN);
  EXPECT_TRUE(clicks().names.empty());
}

TEST_F(KeyboardNavigationTest, EveryPanelOpensWithItsFirstButtonChosenSoTheFirstEnterPicksIt) {
  // Two screens that replace each other, and a message opened over the second.
  GameObject& c = *world.find("Canvas");
  GameObject& second = rect("Second", c, {1280, 720});
  button("Later", second, {200, 60}, {0, -100});  // drawn first but lower: the screen's order counts
  button("Sooner", second, {200, 60}, {0, 100});
  second.setActive(false);
  GameObject& message = rect("Message", second, {400, 200}, {300, 0});
  button("OK", message, {100, 40});
  message.setActive(false);

  struct Step {
    std::vector<const char*> show, hide;  // before the key
    const char* clicked;                  // by the first Enter after
  } steps[] = {{{}, {}, "Top"},
               {{"Canvas/Second"}, {"Canvas/Top", "Canvas/Middle", "Canvas/Bottom"}, "Later"},
               {{"Canvas/Second/Message"}, {}, "OK"},
               {{}, {"Canvas/Second/Message"}, "Later"}};  // the message gives the choice back
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clicked);
    for (const char* path : s.show) world.findByPath(path)->setActive(true);
    for (const char* path : s.hide) world.findByPath(path)->setActive(false);
    // No frame between the panel opening and the key: the key itself finds the new screen.
    clicks().names.clear();
    press(SDLK_RETURN);
    ASSERT_EQ(clicks().names, std::vector<std::string>{s.clicked});
    flying(false);
    ASSERT_NE(UiFocus::of(world).focused(), nullptr);
    EXPECT_EQ(UiFocus::of(world).focused()->gameObject().name(), s.clicked) << "and it stays chosen";
  }
}

TEST_F(KeyboardNavigationTest, AButtonMarkedAsFirstChoiceIsChosenOverTheScreensFirst) {
  bottom->gameObject().addComponent<FirstChoice>();
  flying(false);
  EXPECT_TRUE(hovered(bottom));
  press(SDLK_RETURN);
  EXPECT_EQ(clicks().names, std::vector<std::string>{"Bottom"});
  bottom->gameObject().getComponent<FirstChoice>()->setEnabled(false);  // the mark switched off
  for (Button* b : {top, middle, bottom}) b->gameObject().setActive(false);
  flying(false);
  for (Button* b : {top, middle, bottom}) b->gameObject().setActive(true);
  flying(false);
  EXPECT_TRUE(hovered(top));
}

TEST_F(KeyboardNavigationTest, TheChosenButtonWearsARingOutsideFlightAndNotForTouch) {
  // The ring's bars around the middle button: four, none over the button itself, and around it all.
  auto ringQuads = [&] {
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    const Rect b = middle->gameObject().getComponent<UIRect>()->screenRect();
    float x0 = b.x, y0 = b.y, x1 = b.xMax(), y1 = b.yMax();
    int n = 0;
    for (const UiDrawItem& i : items) {
      if (i.widget != middle || !(i.color == UiFocus::of(world).ringColor)) continue;
      ++n;
      const Rect& r = i.rect;
      EXPECT_FALSE(r.x < b.xMax() && b.x < r.xMax() && r.y < b.yMax() && b.y < r.yMax()) << "over the button";
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.xMax()),
      y1 = std::max(y1, r.yMax());
    }
    if (n) {
      EXPECT_TRUE(x0 < b.x && y0 < b.y && x1 > b.xMax() && y1 > b.yMax()) << "not around it";
    }
    return n;
  };
  flying(false);
  press(SDLK_DOWN);  // the middle one
  flying(false);
  EXPECT_EQ(ringQuads(), 4);
  flying(true);
  EXPECT_EQ(ringQuads(), 0);
  EXPECT_FALSE(hovered(middle)) << "in flight no button of the HUD shows chosen";
  flying(false);
  EXPECT_EQ(UiFocus::of(world).focused(), nullptr) << "landed, the HUD's own buttons wait for a panel";
  press(SDLK_DOWN);
  press(SDLK_DOWN);
  flying(false);
  ASSERT_TRUE(hovered(middle));
  EXPECT_EQ(ringQuads(), 4);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.x = touch.tfinger.y = 0.01f;
  devices.handle(touch, world, 1);
  flying(false);
  EXPECT_EQ(ringQuads(), 0);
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
