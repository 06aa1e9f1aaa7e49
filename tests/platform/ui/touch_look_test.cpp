// On-screen pads and fire buttons in the draw list: pressed while what they
// hold is held, whoever holds it (a pointer on them, the keyboard key a pad
// stands for), and back as soon as it is let go.

#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_draw.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

constexpr Color kNormal{0.2f, 0.3f, 0.4f, 0.6f}, kPressed{0.4f, 0.6f, 0.8f, 1};

class TouchLookTest : public UiTest {
 protected:
  TouchLookTest() {
    Input::reset();
    GameObject& c = canvas("Canvas");
    GameObject& pad = rect("ClimbPad", c, {100, 100}, {-300, 0});  // centre (340, 360)
    TouchKey& key = pad.addComponent<TouchKey>();
    key.keyCode = 32;
    key.normalColor = kNormal;
    key.pressedColor = kPressed;
    pad.addComponent<Panel>().color = Color::white();
    GameObject& fire = rect("Gun", c, {100, 100}, {300, 0});  // centre (940, 360)
    TouchButton& gun = fire.addComponent<TouchButton>();
    gun.buttonName = "MachineGun";
    gun.normalColor = kNormal;
    gun.pressedColor = kPressed;
    fire.addComponent<Panel>().color = {1, 1, 1, 0.5f};  // the panel's own colour is kept under the tint
  }
  ~TouchLookTest() override { Input::reset(); }

  Color drawn(const std::string& object) {
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    for (const UiDrawItem& i : items)
      if (i.widget->gameObject().name() == object) return i.color;
    ADD_FAILURE() << object << " is not drawn";
    return {};
  }
};

TEST_F(TouchLookTest, PadsAndFireButtonsLookPressedWhileHeldByAPointerOrByTheirKey) {
  struct Case {
    const char* what;
    const char* object;
    void (*hold)(World&, bool);
  };
  const Case cases[] = {
      {"pad under a finger", "ClimbPad",
       [](World& w, bool on) {
         on ? (void)TouchControls::pointerDown(w, 1, {340, 360})
            : (void)TouchControls::pointerUp(w, 1, {340, 360});
       }},
      {"pad by its keyboard key", "ClimbPad", [](World&, bool on) { Input::setKey(32, on); }},
      {"fire button under the mouse", "Gun",
       [](World& w, bool on) {
         on ? (void)TouchControls::pointerDown(w, 0, {940, 360})
            : (void)TouchControls::pointerUp(w, 0, {940, 360});
       }},
      {"fire button by its key's virtual button", "Gun",
       [](World&, bool on) { Input::setButton("MachineGun", on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float alpha = std::string(c.object) == "Gun" ? 0.5f : 1;
    EXPECT_EQ(drawn(c.object), (Color{kNormal.r, kNormal.g, kNormal.b, kNormal.a * alpha}));
    c.hold(world, true);
    EXPECT_EQ(drawn(c.object), (Color{kPressed.r, kPressed.g, kPressed.b, kPressed.a * alpha}));
    c.hold(world, false);
    EXPECT_EQ(drawn(c.object), (Color{kNormal.r, kNormal.g, kNormal.b, kNormal.a * alpha}));
  }
  // Another key, or another pad's button, leaves them alone.
  Input::setKey('c', true);
  Input::setButton("BombFire", true);
  EXPECT_EQ(drawn("ClimbPad"), kNormal);
}

}  // namespace
}  // namespace kestrel::test
