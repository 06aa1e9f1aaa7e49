/*
 * Checks buttons from both sides: clicked directly through click(), and through the EventSystem
 * with pointer presses, moves and releases at screen points. A click selects the button in its
 * world and calls the target's method, and the fixture records the names those calls carry. Hit
 * testing joins the two, since it decides which button a point belongs to. The look of a button is
 * read back as a state that depends on the pointer, on real time and on whether it can be clicked.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hit_test.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

class ButtonTest : public UiTest {
 protected:
  GameObject& root = canvas("Canvas");
  // Must come after root, which it is built under; members are initialised in the order they are
  // declared.
  Button& play = button("1", root, {200, 80});
};

TEST_F(ButtonTest, ClickSelectsItAndCallsTheTargetWithItsName) {
  EXPECT_TRUE(play.click());
  EXPECT_EQ(clicks().names, std::vector<std::string>{"1"});
  EXPECT_EQ(EventSystem::of(world).selectedObject(), &play.gameObject());
  EXPECT_EQ(EventSystem::selected(), &play.gameObject()) << "the current world's selection";
  EXPECT_EQ(findClickableButton(world, "1"), &play);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(ButtonTest, SelectionBelongsToItsOwnWorld) {
  play.click();
  // Making a second world changes which one is current, so both selections are asked for by world
  // and not through selected().
  World other;
  EXPECT_EQ(EventSystem::of(other).selectedObject(), nullptr);
  EXPECT_EQ(EventSystem::of(world).selectedObject(), &play.gameObject());
}

struct Unclickable {
  const char* name;
  // Makes a freshly built button unclickable in one particular way.
  std::function<void(Button&)> spoil;
};

TEST_F(ButtonTest, UnclickableButtonsDoNothing) {
  const Unclickable cases[] = {
      {"not interactable", [](Button& b) { b.interactable = false; }},
      {"component disabled", [](Button& b) { b.setEnabled(false); }},
      {"object inactive", [](Button& b) { b.gameObject().setActive(false); }},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().setActive(false); }},
  };
  for (const Unclickable& c : cases) {
    // Each one lies over "play", drawn after it; not being clickable, it must not catch the point either.
    GameObject& group = world.createObject(std::string("Group ") + c.name, &root.transform());
    Button& b = button(c.name, group, {100, 100});
    c.spoil(b);
    EXPECT_FALSE(b.click()) << c.name;
    EXPECT_EQ(findClickableButton(world, c.name), nullptr) << c.name;
    EXPECT_EQ(hitTest(world, {640, 360}), &play) << c.name;
    group.setActive(false);
  }
  EXPECT_TRUE(clicks().names.empty());
  EXPECT_EQ(EventSystem::selected(), nullptr);
}

TEST_F(ButtonTest, ProblemsWithTheTargetAreNamed) {
  play.handler = "OnPlay";
  EXPECT_TRUE(play.click());
  EXPECT_EQ(log.count("Button '1': no method OnPlay on 'Dispatcher'"), 1);
  play.target = nullptr;
  EXPECT_TRUE(play.click()) << "still a click: it is selected";
  EXPECT_EQ(log.count("Button '1' has no target to call"), 1);
  EXPECT_TRUE(clicks().names.empty());
}

TEST_F(ButtonTest, PressedLookLastsItsRealTimeEvenWhilePaused) {
  run(0.5f);  // game and real clocks agree so far
  Time::setTimeScale(0);
  // The clocks are now half a second apart. A pressed look that compared a time from one clock
  // with the other would end at once or not at all.
  run(0.5f);  // now real time is ahead
  EXPECT_EQ(play.state(), ButtonState::Normal);
  play.click();
  EXPECT_EQ(play.state(), ButtonState::Pressed);
  EXPECT_EQ(play.stateColor(), play.pressedColor);
  run(0.05f);
  EXPECT_EQ(play.state(), ButtonState::Pressed);
  // Together with the step before, 0.15 real seconds since the click: the look lasts longer than
  // 0.05 and no longer than that.
  run(0.1f);
  EXPECT_EQ(play.state(), ButtonState::Normal);
  play.interactable = false;
  EXPECT_EQ(play.state(), ButtonState::Disabled);
  EXPECT_EQ(play.stateColor(), play.disabledColor);
}

// Pointer paths over two buttons side by side; "play" at the centre, "quit" to its right.
struct PointerCase {
  const char* name;
  Vector2 down, up;
  std::vector<std::string> clicked;
};

TEST_F(ButtonTest, PointerClicksOnReleaseOverTheSameButton) {
  // Placed 300 to the right and 200 wide, it spans x from 840 to 1040, while "play" spans 540 to
  // 740. The points used below are thus clearly on one, the other or neither.
  button("quit", root, {200, 80}, {300, 0});
  const Vector2 onPlay{640, 360}, onQuit{940, 360}, nowhere{100, 100};
  const PointerCase cases[] = {
      {"down and up on it", onPlay, onPlay, {"1"}},
      {"slid off before release", onPlay, nowhere, {}},
      {"slid onto another button", onPlay, onQuit, {}},
      {"pressed outside, released on it", nowhere, onQuit, {}},
  };
  EventSystem& events = EventSystem::of(world);
  for (const PointerCase& c : cases) {
    // The record lasts for the whole test, so it is emptied to leave just this case's clicks.
    clicks().names.clear();
    events.pointerDown(c.down);
    EXPECT_TRUE(clicks().names.empty()) << c.name << ": nothing happens on the way down";
    events.pointerUp(c.up);
    EXPECT_EQ(clicks().names, c.clicked) << c.name;
    // Ends the hover, so that no case starts with the pointer still over a button.
    events.pointerLeave();
  }
}

TEST_F(ButtonTest, PointerShowsHoverAndHold) {
  EventSystem& events = EventSystem::of(world);
  events.pointerMove({640, 360});
  EXPECT_EQ(play.state(), ButtonState::Highlighted);
  EXPECT_EQ(events.pointerDown({640, 360}), &play);
  EXPECT_EQ(play.state(), ButtonState::Pressed);
  // Leaving while held changes the look but does not let go of the press: coming back shows it
  // pressed again, and the release below still counts as a click.
  events.pointerMove({10, 10});
  EXPECT_EQ(play.state(), ButtonState::Normal) << "held, but the pointer has left it";
  events.pointerMove({650, 370});
  EXPECT_EQ(play.state(), ButtonState::Pressed);
  // A second finger elsewhere does not disturb the first.
  events.pointerDown({10, 10}, 7);
  events.pointerUp({10, 10}, 7);
  EXPECT_EQ(events.pointerUp({650, 370}), &play);
  EXPECT_EQ(clicks().names, std::vector<std::string>{"1"});
  events.pointerLeave();
  // Outlasts the pressed look that follows a click, and the pointer has left, so neither keeps the
  // button from looking normal.
  run(0.2f);
  EXPECT_EQ(play.state(), ButtonState::Normal);
}

}  // namespace
}  // namespace kestrel::test
