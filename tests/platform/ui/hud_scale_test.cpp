// The player's HUD scale multiplies every canvas's scale, so a corner-anchored
// control grows from its corner and still lines up with its hit area.

#include <gtest/gtest.h>

#include "platform/prefs/settings_store.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

class HudScaleTest : public UiTest {
 protected:
  HudScaleTest() { SettingsStore::setCurrent(&settings); }
  ~HudScaleTest() override { SettingsStore::setCurrent(nullptr); }
  SettingsStore settings;
};

TEST_F(HudScaleTest, ScalesTheCanvasWithinItsRange) {
  GameObject& root = canvas("Canvas");
  Canvas& c = *root.getComponent<Canvas>();
  GameObject& pad = rect("Pad", root, {200, 100}, {20, 20}, {0, 0}, {0, 0});  // bottom-left
  Screen::setSize(2560, 1440);
  const struct {
    double setting;
    float scale;
  } cases[] = {{1, 2}, {1.5, 3}, {0.75, 1.5f}, {3, 3}, {0.1, 1.5f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.setting);
    settings.setNumber("hud.scale", k.setting);
    EXPECT_FLOAT_EQ(c.scaleFactor(), k.scale);
    const Rect r = pad.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.width, 200 * k.scale, 1e-3f);
    EXPECT_NEAR(r.x, 20 * k.scale, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1440 - 20 * k.scale, 1e-3f);
  }
}

}  // namespace
}  // namespace kestrel::test
