// The mission's screens at every window shape players have: 4:3 tablets,
// 16:9 and 20:9 phones and monitors, 21:9 ultra-wide, and a window resized
// while playing. Everything drawn lies inside the window, veils cover it all,
// and every button and on-screen control is hit where it is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission_fixture.h"
#include "platform/core/screen.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {
namespace {

struct Size {
  int w, h;
};
// The last size, about 1.43 to 1, is none of the usual shapes; it stands for a window dragged to
// an arbitrary size.
const Size kSizes[] = {{800, 600},   {1024, 768},  {1280, 720}, {1920, 1080},
                       {2400, 1080}, {2560, 1080}, {1000, 700}};

class MissionLayoutTest : public MissionTest {
 protected:
  // The next test starts from 1280x720 again, whichever size this one ended on.
  ~MissionLayoutTest() override { Screen::setSize(1280, 720); }

  // What the player sees now, checked against a W x H window.
  void checkScreen(const std::string& what) {
    // The size comes from Screen, so the caller must set it and let the UI follow, by enter() or a
    // step, before calling. The argument only labels failures.
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    SCOPED_TRACE(what + " at " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    // Without this an empty draw list would pass the loop below. A failure here leaves this helper
    // only; the calling test goes on.
    ASSERT_FALSE(items.empty());
    for (const UiDrawItem& item : items) {
      for (Vector2 c : item.corners) {
        // Half a pixel of slack allows for rounding: in a window 800 wide a corner at 800.5 passes
        // and one at 801 fails.
        EXPECT_TRUE(c.x >= -0.5f && c.x <= w + 0.5f && c.y >= -0.5f && c.y <= h + 0.5f)
            << item.widget->gameObject().path() << " reaches (" << c.x << ", " << c.y << ")";
      }
    }
    for (const char* veil : {"Canvas/BeforeGamePlayPanel", "Canvas/GamePausePanel"}) {
      GameObject* panel = world.findByPath(veil);
      // The same check serves every screen, so a veil that is absent or closed is passed over.
      if (!panel || !panel->activeInHierarchy()) continue;
      EXPECT_EQ(panel->getComponent<UIRect>()->screenRect(), (Rect{0, 0, w, h}))
          << veil << " covers the window";
    }
    int buttons = 0, controls = 0;
    for (Button* b : world.findObjectsOfType<Button>()) {
      if (!b->isActiveAndEnabled() || !b->interactable) continue;
      const Rect r = b->gameObject().getComponent<UIRect>()->screenRect();
      // The centre must give back this very button, so one hidden under something else that takes
      // the click fails, as does one whose hit area is not where it is drawn.
      EXPECT_EQ(hitTest(world, {r.x + r.width / 2, r.y + r.height / 2}), b) << b->gameObject().path();
      ++buttons;
    }
    // The same centre test for on-screen controls, which are found through TouchControls and not
    // the button hit test.
    auto checkControl = [&](Component* c) {
      if (!c->isActiveAndEnabled()) return;
      const Rect r = c->gameObject().getComponent<UIRect>()->screenRect();
      EXPECT_EQ(TouchControls::controlAt(world, {r.x + r.width / 2, r.y + r.height / 2}), c)
          << c->gameObject().path();
      ++controls;
    };
    for (TouchKey* k : world.findObjectsOfType<TouchKey>()) checkControl(k);
    for (TouchButton* k : world.findObjectsOfType<TouchButton>()) checkControl(k);
    for (TouchJoystick* k : world.findObjectsOfType<TouchJoystick>()) checkControl(k);
    // Keeps the loops above from passing just because nothing was active.
    EXPECT_GT(buttons + controls, 0) << "something to press";
  }
};

TEST_F(MissionLayoutTest, BriefingPlayAndPauseFitEveryWindowShape) {
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    enter();
    checkScreen("briefing");
    play();
    checkScreen("play, buttons");
    // The mode is changed before pausing, so the joystick's controls are checked as well as the
    // pads of the starting mode.
    click("ChangeControl");
    step();
    checkScreen("play, joystick");
    click("6");
    step(2);
    ASSERT_EQ(gm->CurrentGameState, State::GamePause);
    checkScreen("pause");
  }
}

TEST_F(MissionLayoutTest, AllSevenCounterRowsStayClearOfTheFireButtonsAtEveryWindowShape) {
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    enter(3);
    play();
    // kCounterRows holds pointers to members. Setting each of those counters to 1 before
    // refreshing the display brings out all seven rows, the most room they can take.
    for (auto counter : kCounterRows) counters().*counter = 1;
    gm->EnableDisableEnemiesCounter();
    step();
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Transform& rows = gm->EnemiesCountingText->transform();
    ASSERT_EQ(rows.childCount(), 7);
    Transform& fire = world.findByPath("Canvas/GamePlayPanel/FireButtons")->transform();
    for (int i = 0; i < rows.childCount(); ++i) {
      ASSERT_TRUE(rows.getChild(i).gameObject().activeInHierarchy());
      const Rect r = rows.getChild(i).gameObject().getComponent<UIRect>()->screenRect();
      for (int j = 0; j < fire.childCount(); ++j) {
        GameObject& button = fire.getChild(j).gameObject();
        // A hidden fire button takes no room, so a row may cross its place.
        if (!button.activeInHierarchy()) continue;
        const Rect b = button.getComponent<UIRect>()->screenRect();
        // Two rectangles are apart when one ends before the other begins on either axis; touching
        // edges count as apart.
        const bool apart = r.xMax() <= b.x || b.xMax() <= r.x || r.yMax() <= b.y || b.yMax() <= r.y;
        EXPECT_TRUE(apart) << "row " << i << " overlaps " << button.path();
      }
    }
  }
}

TEST_F(MissionLayoutTest, AWindowResizedWhilePlayingKeepsTheHudInside) {
  enter();
  play();
  for (const Size& s : kSizes) {
    Screen::setSize(s.w, s.h);
    // The mission is not entered again: one frame after the resize the running HUD must already
    // fit.
    step();
    checkScreen("resized");
  }
}

TEST_F(MissionLayoutTest, HudCornersKeepToTheSafeAreaAndVeilsReachUnderTheNotch) {
  // The insets are static, and the fixture's destructor restores only the size. This clears them
  // however the test ends.
  struct Reset {
    ~Reset() { Screen::setSafeAreaInsets({}); }
  } reset;
  Screen::setSize(2400, 1080);
  Screen::setSafeAreaInsets({120, 0, 0, 60});  // a notch on the left, a gesture bar below
  enter();
  EXPECT_EQ(world.findByPath("Canvas/BeforeGamePlayPanel")->getComponent<UIRect>()->screenRect(),
            (Rect{0, 0, 2400, 1080}));
  // The briefing's veil has to be gone before the corners are checked, since it starts at x = 0,
  // inside the notch.
  play();
  std::vector<UiDrawItem> items;
  collectUiDrawItems(world, items);
  for (const UiDrawItem& item : items)
    for (Vector2 c : item.corners) {
      // With these insets the HUD must stay between x = 120 and y = 1020, give or take half a
      // pixel. The top and right insets are 0, so those sides are not checked.
      EXPECT_GE(c.x, 120 - 0.5f) << item.widget->gameObject().path();
      EXPECT_LE(c.y, 1080 - 60 + 0.5f) << item.widget->gameObject().path();
    }
}

}  // namespace
}  // namespace kestrel::test
