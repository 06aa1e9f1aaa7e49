// The key bindings page built in a scene made here, on labels as a front end
// would give the controls guide: a row per action with its bindings, the
// conflicts in red, the capture shown on the button clicked, the reset and
// the way back.

#include "menu/bindings_panel.h"

#include <gtest/gtest.h>

#include "menu/menu_fixture.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/input/rebinding.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

using A = ControlAction;

// Builds a canvas with two sibling pages, a bare settings page and the bindings page that returns
// to it. The settings store in use, the guide, the capture and the input are static state shared
// beyond one test, so the constructor sets them up and the destructor puts back what it must.
class BindingsPanelTest : public WorldTest {
 protected:
  BindingsPanelTest() : settings(dir.path()) {
    SettingsStore::setCurrent(&settings);
    Input::reset();
    Rebinding::reset();
    // The rows are picked for conflicts: both missiles share "1" in all modes, which is one, while
    // Forward and Bombs share "W" in different modes, which is none.
    ControlGuide::set(InputDevice::KeyboardMouse, {{kAllModes, A::Climb, "Space"},
                                                   {kButtonsMode, A::Forward, "W"},
                                                   {kJoystickMode, A::Bombs, "W"},  // not Forward's mode
                                                   {kAllModes, A::Missile1, "1"},
                                                   {kAllModes, A::Missile2, "1"}});
    // Two bindings of one action are shown joined, as "A / RB". Actions left out here have no
    // controller binding and show "-".
    ControlGuide::set(InputDevice::Controller, {{kAllModes, A::Climb, "A"}, {kAllModes, A::Climb, "RB"}});
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    settingsPage = &world.createObject("SettingPanel", &canvas.transform());
    settingsPage->addComponent<UIRect>();
    GameObject& g = world.createObject("BindingsPanel", &canvas.transform());
    g.addComponent<UIRect>().stretch();
    panel = &g.addComponent<BindingsPanel>();
    panel->returnTo = settingsPage;
    // Hidden from the start, so that open() shows the page the way a player's click would, after
    // the scene has had its first frame.
    g.setActive(false);
    step();
  }
  ~BindingsPanelTest() override {
    // Must come before the members go: the static pointer would otherwise still name `settings`
    // after it is destroyed.
    SettingsStore::setCurrent(nullptr);
    Rebinding::reset();
    Input::reset();
  }

  // The frame after activation lets the page bring its rows up to date before a test reads them.
  void open() {
    panel->gameObject().setActive(true);
    step();
  }
  Button& button(const std::string& name) {
    GameObject* g = world.find(name);
    // A reference cannot be null, so a missing button ends the test with its name in the message
    // instead of a crash.
    if (!g || !g->getComponent<Button>()) throw std::runtime_error("no button " + name);
    return *g->getComponent<Button>();
  }
  // The caption of a button, or the text of a row's label.
  std::string caption(const std::string& name) {
    // The object must exist. A label carries its text itself; a button has it on its first child.
    GameObject* g = world.find(name);
    if (Text* t = g->getComponent<Text>()) return t->text;
    return g->transform().getChild(0).gameObject().getComponent<Text>()->text;
  }
  Text& label(A action) {
    return *world.find(std::string("Row.") + std::string(controlActionName(action)))->getComponent<Text>();
  }

  // Declared before `settings`, which is constructed from its path. Members are destroyed in
  // reverse order, so the folder also outlives the store.
  TempDir dir{"kestrel-bindings-panel"};
  SettingsStore settings;
  GameObject* settingsPage = nullptr;
  BindingsPanel* panel = nullptr;
};

TEST_F(BindingsPanelTest, ARowPerActionWithItsBindingsAndItsConflicts) {
  open();
  EXPECT_FALSE(settingsPage->activeSelf()) << "the settings page behind is hidden";
  // Both buttons must be usable even for actions the guide binds to nothing, or those could never
  // be given a binding.
  for (A a : rebindableActions()) {
    SCOPED_TRACE(controlActionName(a));
    EXPECT_TRUE(button(bindingSettingKey(InputDevice::KeyboardMouse, a)).interactable);
    EXPECT_TRUE(button(bindingSettingKey(InputDevice::Controller, a)).interactable);
  }
  EXPECT_EQ(caption("bind.keyboard.Climb"), "Space");
  EXPECT_EQ(caption("bind.controller.Climb"), "A / RB");
  EXPECT_EQ(caption("bind.controller.Forward"), "-") << "nothing bound";
  EXPECT_EQ(label(A::Missile1).text, "Missile 1  (also: Missile 2)");
  EXPECT_EQ(label(A::Missile2).text, "Missile 2  (also: Missile 1)");
  EXPECT_EQ(label(A::Forward).text, "Forward") << "W bombs only in a mode where it does not fly forward";
  // Colours are compared with a row free of conflicts rather than with fixed values, so the
  // palette may change as long as a conflict is clearly redder.
  EXPECT_GT(label(A::Missile1).color.r, label(A::Forward).color.r + 0.1f) << "a conflict shows red";
  EXPECT_LT(label(A::Missile1).color.g, label(A::Forward).color.g);
}

TEST_F(BindingsPanelTest, AClickWaitsForTheNextInputAndASecondClickGivesUp) {
  open();
  ASSERT_TRUE(button("bind.keyboard.Bombs").click());
  step();
  ASSERT_TRUE(Rebinding::capture());
  EXPECT_EQ(Rebinding::capture()->action, A::Bombs);
  EXPECT_EQ(Rebinding::capture()->device, InputDevice::KeyboardMouse);
  EXPECT_EQ(caption("bind.keyboard.Bombs"), "press a key...");

  // There is one capture at a time: a click on another button takes it over, and the first button
  // falls back to its binding without storing anything.
  ASSERT_TRUE(button("bind.controller.Climb").click());
  step();
  EXPECT_EQ(Rebinding::capture()->device, InputDevice::Controller) << "the latest click waits";
  EXPECT_EQ(caption("bind.controller.Climb"), "press a button...");
  EXPECT_EQ(caption("bind.keyboard.Bombs"), "W") << "back to its binding";

  Rebinding::finishCapture("Y");  // as the front end does with the button pressed
  step();
  // The input goes to the action and device of the latest click, under that button's own key in
  // the settings.
  EXPECT_EQ(settings.text("bind.controller.Climb"), "Y");

  // No frame runs between the two clicks, so the second must see the capture begun by the first
  // and cancel it at once.
  button("bind.keyboard.Climb").click();
  button("bind.keyboard.Climb").click();
  EXPECT_FALSE(Rebinding::capture());
  button("bind.keyboard.Climb").click();
  panel->gameObject().setActive(false);
  // Checked without a step: deactivation itself drops the capture, which would otherwise go on
  // waiting with no page to show it.
  EXPECT_FALSE(Rebinding::capture()) << "closing the page gives up too";
}

TEST_F(BindingsPanelTest, ResetAndBack) {
  // One override per device, written before the page opens, to show that a single reset clears
  // both sides.
  settings.setText("bind.keyboard.Climb", "R");
  settings.setText("bind.controller.Bombs", "Y");
  open();
  ASSERT_TRUE(button("BindingsReset").click());
  EXPECT_TRUE(settings.text("bind.keyboard.Climb").empty());
  EXPECT_TRUE(settings.text("bind.controller.Bombs").empty());
  EXPECT_FALSE(settings.dirty()) << "saved at once";
  ASSERT_TRUE(button("BindingsBack").click());
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(settingsPage->activeSelf());

  open();
  // Press and release get a frame each, with beginFrame() marking where one ends. The page closes
  // in the frame after the release, so the same key cannot also act on the page behind it.
  Input::beginFrame();
  Input::setKey(keycode::kEscape, true);
  step();
  Input::beginFrame();
  Input::setKey(keycode::kEscape, false);
  step();
  EXPECT_FALSE(settingsPage->activeSelf()) << "the back key's frame sees the page behind still hidden";
  Input::beginFrame();
  step();
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(settingsPage->activeSelf()) << "the back key went back to it";
}

TEST_F(BindingsPanelTest, ThePageShrinksToFitAShortScreen) {
  struct Case {
    int w, h;
  };
  // The shapes run from 4:3 at 800x600 to 32:9 at 3840x1080, where height is short compared with
  // width.
  for (const Case c : {Case{1280, 720}, Case{800, 600}, Case{2560, 1080}, Case{3840, 1080}}) {
    Screen::setSize(c.w, c.h);
    // Closed and opened again, so that the page is laid out for the new size; the extra frame lets
    // the rectangles settle before they are read.
    panel->gameObject().setActive(false);
    open();
    step();
    const Rect box = world.find("Box")->getComponent<UIRect>()->screenRect();
    EXPECT_GE(box.y, 0) << c.w << "x" << c.h;
    EXPECT_LE(box.y + box.height, static_cast<float>(c.h)) << c.w << "x" << c.h;
    EXPECT_GE(box.x, 0) << c.w << "x" << c.h;
    // The box fitting the screen is not enough: its content must shrink with it, so the bottom
    // edge of a Missile3 button is checked against the box.
    const Rect last = button("bind.controller.Missile3").gameObject().getComponent<UIRect>()->screenRect();
    EXPECT_LE(last.y + last.height, box.y + box.height) << "the rows stay in the box";
  }
  // The screen size is static and would carry over into later tests.
  Screen::setSize(1280, 720);
}

// In the menu scene as a player reaches it: Settings, its controls page, Bindings.
TEST_F(MenuTest, TheMenusSettingsOpenTheBindingsPageAndGetItBack) {
  SettingsStore settings(dir.path());
  SettingsStore::setCurrent(&settings);
  enterMenu();
  click("7");
  step();
  click("page.controls");
  step();
  click("Bindings");
  step();
  EXPECT_TRUE(active("Canvas/BindingsPanel"));
  EXPECT_FALSE(active("Canvas/SettingPanel")) << "the settings behind are hidden, their buttons out of reach";
  // The settings buttons must be unreachable as well as unseen, or a click meant for a binding
  // could switch the page behind.
  EXPECT_FALSE(clickable("page.controls"));
  click("bind.keyboard.Climb");
  EXPECT_TRUE(Rebinding::capture());
  pressBack();  // headless nothing takes it for the capture: the page closes, and the capture with it
  step();
  EXPECT_FALSE(active("Canvas/BindingsPanel"));
  EXPECT_EQ(shownPanel(), "SettingPanel") << "the back key went back one page, not two";
  EXPECT_FALSE(Rebinding::capture());
  // The store is local to this test, so the static pointer is cleared before it goes out of scope.
  SettingsStore::setCurrent(nullptr);
}

}  // namespace
}  // namespace kestrel::test
