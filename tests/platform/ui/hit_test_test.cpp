#include "platform/ui/hit_test.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace kestrel::test {
namespace {

class HitTest : public UiTest {};

TEST_F(HitTest, TopmostButtonFollowsTheDrawOrder) {
  GameObject& back = canvas("Back", 0);
  GameObject& front = canvas("Front", 5);  // made later, but a higher order draws it on top
  GameObject& low = canvas("Low", -1);
  Button& early = button("early", back, {200, 200});
  Button& late = button("late", back, {200, 200}, {50, 0});                  // later sibling: over "early"
  Button& child = button("child", early.gameObject(), {40, 40}, {-70, 50});  // over its parent
  Button& top = button("top", front, {60, 60}, {-60, -60});
  Button& under = button("under", low, {1000, 600});  // under everything

  struct Case {
    Vector2 point;
    Button* expected;
  };
  const Case cases[] = {
      {{560, 360}, &early},  // only "early" there
      {{700, 360}, &late},   // both, "late" on top
      {{570, 310}, &child},  // in "early" and its child
      {{600, 420}, &top},    // over "early" and "late", on the front canvas
      {{200, 100}, &under},  // nothing else there
      {{5, 5}, nullptr},     // outside every button
  };
  for (const Case& c : cases)
    EXPECT_EQ(hitTest(world, c.point), c.expected) << c.point.x << ", " << c.point.y;

  back.getComponent<Canvas>()->sortOrder = 10;
  EXPECT_EQ(hitTest(world, {600, 420}), &late) << "sort order changed: back now on top";
  back.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(hitTest(world, {640, 360}), &under) << "a disabled canvas hides its tree";
}

TEST_F(HitTest, RotatedButtonsAreHitWhereTheyAreDrawn) {
  GameObject& root = canvas("Canvas");
  Button& bar = button("bar", root, {200, 20});
  bar.gameObject().getComponent<UIRect>()->rotation = 90;  // now standing upright
  EXPECT_EQ(hitTest(world, {640, 280}), &bar);
  EXPECT_EQ(hitTest(world, {720, 360}), nullptr);
}

struct ScreenCase {
  int width, height;
  Vector2 point;
  bool hits;
};

TEST_F(HitTest, LayoutScalesWithTheScreen) {
  // 100 x 60 reference pixels, its centre 60 from the right and 40 from the top.
  GameObject& root = canvas("Canvas");
  GameObject& g = rect("pause", root, {100, 60}, {-60, -40}, {1, 1});
  g.addComponent<Button>();
  const ScreenCase cases[] = {
      {1280, 720, {1220, 40}, true},  {1280, 720, {1160, 40}, false},
      {2560, 1440, {2440, 80}, true}, {2560, 1440, {1220, 40}, false},  // the 1280 x 720 spot
      {2560, 1440, {2345, 80}, true},  // scaled x2: 100 pixels each side of the centre
      {1920, 720, {1830, 60}, true},   // wider screen, scale by width (x1.5)
      {1920, 720, {1220, 40}, false},
  };
  for (const ScreenCase& c : cases) {
    Screen::setSize(c.width, c.height);
    EXPECT_EQ(hitTest(world, c.point) != nullptr, c.hits)
        << c.width << "x" << c.height << " at " << c.point.x << ", " << c.point.y;
  }
}

}  // namespace
}  // namespace kestrel::test
