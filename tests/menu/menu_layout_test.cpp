// The menu's screens at every window shape players have: 4:3, 16:9, 20:9 and
// 21:9, and a window resized on the way. Everything drawn lies inside the
// window, the veils cover all of it, and every button is hit where it is drawn.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/core/screen.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {
namespace {

struct Size {
  int w, h;
};
// The list runs from 4:3 (800x600) to about 2.37:1 (2560x1080). The last shape, 1000x700, is an
// odd one between 4:3 and 16:9.
const Size kSizes[] = {{800, 600},   {1024, 768},  {1280, 720}, {1920, 1080},
                       {2400, 1080}, {2560, 1080}, {1000, 700}};

class MenuLayoutTest : public MenuTest {
 protected:
  // The screen size is global and outlives the fixture. Without this, a test run later in the same
  // process would inherit the last shape, 1000x700.
  ~MenuLayoutTest() override { Screen::setSize(1280, 720); }

  // Measures the screen as it stands, so resize, click and step before calling. The assertion on
  // an empty draw list ends only this helper; the calling test carries on.
  void checkScreen(const std::string& what, int minButtons) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    SCOPED_TRACE(what + " at " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    ASSERT_FALSE(items.empty());
    // Half a pixel of slack allows for rounding: at 800 wide, a corner at 800.4 passes and one at
    // 801 fails.
    for (const UiDrawItem& item : items)
      for (Vector2 c : item.corners)
        EXPECT_TRUE(c.x >= -0.5f && c.x <= w + 0.5f && c.y >= -0.5f && c.y <= h + 0.5f)
            << item.widget->gameObject().path() << " reaches (" << c.x << ", " << c.y << ")";
    for (const char* veil :
         {"Canvas/LevelsPanel", "Canvas/SettingPanel", "Canvas/ExitPanel", "Canvas/LoadingPanel"}) {
      // A hidden veil is skipped, so one list serves all the screens. The comparison below has no
      // slack, unlike the one for corners.
      if (!active(veil)) continue;
      EXPECT_EQ(object(veil).getComponent<UIRect>()->screenRect(), (Rect{0, 0, w, h}))
          << veil << " covers the window";
    }
    int buttons = 0;
    for (Button* b : world.findObjectsOfType<Button>()) {
      if (!b->isActiveAndEnabled() || !b->interactable) continue;
      const Rect r = b->gameObject().getComponent<UIRect>()->screenRect();
      EXPECT_GE(r.width, 40) << b->gameObject().path() << " is big enough to hit";
      EXPECT_GE(r.height, 40) << b->gameObject().path() << " is big enough to hit";
      // The hit must be this very button, so another widget lying over its centre fails the test
      // even when both are inside the window.
      EXPECT_EQ(hitTest(world, {r.x + r.width / 2, r.y + r.height / 2}), b) << b->gameObject().path();
      ++buttons;
    }
    EXPECT_GE(buttons, minButtons);
  }
};

TEST_F(MenuLayoutTest, EveryScreenFitsEveryWindowShape) {
  // A saved 1 opens levels 1 and 2, which with the back button gives the 3 asked of the levels
  // screen.
  prefs.setInt(prefkeys::kLevels, 1);  // open and locked levels both
  struct Screenful {
    const char* name;
    std::vector<const char*> clicks;  // from the main menu
    int buttons;                      // clickable at least
  };
  const Screenful screens[] = {
      {"main menu", {}, 5},
      {"hangar, owned", {"1"}, 5},
      {"hangar, for sale, not enough cash", {"1", "11", "14"}, 6},
      {"levels", {"1", "8"}, 3},  // levels 1 and 2 open, and the back button
      {"settings", {"7"}, 2},
      {"exit question", {"6"}, 2},
      {"loading", {"1", "8", "Level1"}, 0},
  };
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    for (const Screenful& screen : screens) {
      // The hand-off values are static and survive a scene load. The loading screen comes last and
      // has chosen a level, so the next size needs them cleared to start from the main menu.
      MainMenuManager::resetHandOff();
      enterMenu();
      for (const char* name : screen.clicks) {
        click(name);
        step();
      }
      checkScreen(screen.name, screen.buttons);
    }
  }
}

TEST_F(MenuLayoutTest, EveryLevelButtonOpenFitsEveryWindowShape) {
  // As 1 opens two levels, 11 opens twelve. The count asked for below follows the scene, so a
  // thirteenth level would need a larger number here.
  prefs.setInt(prefkeys::kLevels, 11);  // the whole campaign open
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    MainMenuManager::resetHandOff();
    enterMenu();
    click("1");
    step();
    click("8");
    step();
    const int levels = menu()->AllLevelsParent->transform().childCount();
    checkScreen("all levels open", levels + 1);
  }
}

TEST_F(MenuLayoutTest, AWindowResizedInTheHangarKeepsItInside) {
  enterMenu();
  click("1");
  // The menu is loaded once, before the loop, so each new size reaches a hangar already laid out
  // for the previous one.
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    step();
    checkScreen("resized hangar", 5);
  }
}

}  // namespace
}  // namespace kestrel::test
