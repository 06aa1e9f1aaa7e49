#include "platform/desktop/pad_navigator.h"

#include <gtest/gtest.h>

#include "platform/ui/event_system.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

class PadNavigatorTest : public UiTest {
 protected:
  PadNavigatorTest() {
    GameObject& c = canvas("Canvas");
    // Laid out out of reading order on purpose: navigation goes top row first, left to right.
    bottom = &button("Bottom", c, {100, 40}, {0, -200});
    topRight = &button("TopRight", c, {100, 40}, {200, 200});
    topLeft = &button("TopLeft", c, {100, 40}, {-200, 203});  // a few pixels off the row
  }
  Button* bottom = nullptr;
  Button* topRight = nullptr;
  Button* topLeft = nullptr;
  desktop::PadNavigator nav;
};

TEST_F(PadNavigatorTest, StepsInReadingOrderAndWraps) {
  EXPECT_EQ(nav.step(world, 1), topLeft);
  EXPECT_EQ(nav.step(world, 1), topRight);
  EXPECT_EQ(nav.step(world, 1), bottom);
  EXPECT_EQ(nav.step(world, 1), topLeft);
  EXPECT_EQ(nav.step(world, -1), bottom);
  EXPECT_TRUE(EventSystem::of(world).isHovered(*bottom));  // the chosen one shows highlighted
}

TEST_F(PadNavigatorTest, ClicksTheChosenButtonAndSkipsOnesThatCannotBeClicked) {
  EXPECT_EQ(nav.click(world), nullptr);  // nothing chosen yet
  nav.step(world, 1);
  topRight->interactable = false;
  EXPECT_EQ(nav.step(world, 1), bottom);
  EXPECT_EQ(nav.click(world), bottom);
  ASSERT_EQ(clicks().names.size(), 1u);
  EXPECT_EQ(clicks().names[0], "Bottom");
  bottom->gameObject().setActive(false);
  EXPECT_EQ(nav.click(world), nullptr);
  EXPECT_EQ(clicks().names.size(), 1u);
}

TEST_F(PadNavigatorTest, AButtonATapCouldNotReachIsPassedOverAndNotClicked) {
  nav.step(world, 1);  // the top left one
  // A canvas drawn over the top row, as a veil would be.
  GameObject& over = canvas("Over", 10);
  Button& cover = button("Cover", over, {1280, 300}, {0, 200});
  EXPECT_EQ(nav.click(world), nullptr);
  EXPECT_TRUE(clicks().names.empty());
  EXPECT_EQ(desktop::PadNavigator::buttons(world), (std::vector<Button*>{&cover, bottom}));
}

}  // namespace
}  // namespace kestrel::test
