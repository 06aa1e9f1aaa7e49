// The player's HUD scale multiplies the scale of the rectangles marked for it
// (the flight display) and everything in them, so a corner-anchored control
// grows from its corner; the rest of the canvas (menus, panels) keeps its size.

#include <gtest/gtest.h>

#include "platform/prefs/settings_store.h"
#include "platform/ui/hit_test.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

class HudScaleTest : public UiTest {
 protected:
  HudScaleTest() { SettingsStore::setCurrent(&settings); }
  ~HudScaleTest() override { SettingsStore::setCurrent(nullptr); }
  // A rectangle covering the canvas, laid out at the HUD scale.
  GameObject& hudLayer(GameObject& root) {
    GameObject& hud = rect("Hud", root, {0, 0});
    UIRect& r = *hud.getComponent<UIRect>();
    r.setAnchors({0, 0}, {1, 1});
    r.hudScale = true;
    return hud;
  }
  SettingsStore settings;
};

TEST_F(HudScaleTest, ScalesTheHudWithinItsRangeAndNothingElse) {
  GameObject& root = canvas("Canvas");
  Canvas& c = *root.getComponent<Canvas>();
  GameObject& pad = rect("Pad", hudLayer(root), {200, 100}, {20, 20}, {0, 0}, {0, 0});  // bottom-left
  GameObject& menu = rect("MenuButton", root, {200, 100}, {20, 20}, {0, 0}, {0, 0});
  Screen::setSize(2560, 1440);
  const struct {
    double setting;
    float scale;
  } cases[] = {{1, 2}, {1.5, 3}, {0.75, 1.5f}, {3, 3}, {0.1, 1.5f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.setting);
    settings.setNumber("hud.scale", k.setting);
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2) << "the canvas itself keeps the screen's scale";
    const Rect r = pad.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.width, 200 * k.scale, 1e-3f);
    EXPECT_NEAR(r.x, 20 * k.scale, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1440 - 20 * k.scale, 1e-3f);
    EXPECT_NEAR(menu.getComponent<UIRect>()->screenRect().width, 400, 1e-3f) << "a menu keeps its size";
  }
}

TEST_F(HudScaleTest, ANarrowWindowGrowsTheHudOnlyAsFarAsItsWidthAllows) {
  GameObject& root = canvas("Canvas");
  GameObject& hud = hudLayer(root);
  hud.getComponent<UIRect>()->hudMinWidth = 1000;  // reference pixels the HUD's controls need side by side
  GameObject& pad = rect("Pad", hud, {200, 100}, {20, 20}, {0, 0}, {0, 0});
  Screen::setSize(1280, 720);  // 1280 reference pixels wide at scale 1
  const struct {
    double setting;
    float scale;
  } cases[] = {{1.5, 1.28f}, {1.2, 1.2f}, {1, 1}, {0.75, 0.75f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.setting);
    settings.setNumber("hud.scale", k.setting);
    EXPECT_NEAR(pad.getComponent<UIRect>()->screenRect().width, 200 * k.scale, 1e-3f);
  }
}

TEST_F(HudScaleTest, ABoxThatWouldNotFitIsLaidOutSmaller) {
  GameObject& root = canvas("Canvas");
  GameObject& box = rect("Box", hudLayer(root), {1000, 600});
  box.getComponent<UIRect>()->fitInside = true;
  Button& back = button("Back", box, {200, 50}, {0, -250});
  Screen::setSize(1280, 720);
  const struct {
    double setting;
    float width, height;  // of the box on screen
  } cases[] = {{1, 1000, 600}, {1.15, 1150, 690}, {1.5, 1200, 720}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.setting);
    settings.setNumber("hud.scale", k.setting);
    const Rect r = box.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.width, k.width, 1e-2f);
    EXPECT_NEAR(r.height, k.height, 1e-2f);
    // Its contents shrink with it: the button stays inside it, and is hit where it is drawn.
    const Rect b = back.gameObject().getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(b.width, 200 * k.width / 1000, 1e-2f);
    EXPECT_GE(b.y, r.y);
    EXPECT_LE(b.yMax(), r.yMax() + 1e-3f);
    EXPECT_EQ(hitTest(world, {b.x + b.width / 2, b.y + b.height / 2}), &back);
  }
}

}  // namespace
}  // namespace kestrel::test
