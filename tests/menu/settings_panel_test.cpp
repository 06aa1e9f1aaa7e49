// The settings panel built in a scene made here: its rows come from the
// designer's list, and clicking them (as a mouse, a tap or Enter on the
// chosen button does) changes and saves the settings.

#include "menu/settings_panel.h"

#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// Points the process-wide settings store and content directory at this test's own. The destructor
// clears the store pointer because the store it names is a member that dies with the fixture. The
// constructor sets the content directory again for every test, so one that moves it does not
// affect the next.
class SettingsPanelTest : public WorldTest {
 protected:
  SettingsPanelTest() : settings(dir.path()) {
    SettingsStore::setCurrent(&settings);
    Content::setDir(KESTREL_CONTENT_DIR);
  }
  ~SettingsPanelTest() override { SettingsStore::setCurrent(nullptr); }

  // Builds Canvas > Rows and runs one frame before returning. Fields the panel needs at its start
  // must therefore be set in `configure`; a change made to the returned panel comes after that
  // first frame.
  SettingsPanel& panel(const std::string& rowsFile = "ui/settings_rows.json",
                       const std::function<void(SettingsPanel&)>& configure = {}) {
    GameObject& root = world.createObject("Canvas");
    root.addComponent<Canvas>();
    GameObject& g = world.createObject("Rows", &root.transform());
    UIRect& r = g.addComponent<UIRect>();
    r.size = {900, 560};
    SettingsPanel& p = g.addComponent<SettingsPanel>();
    p.rowsFile = rowsFile;
    if (configure) configure(p);  // as a scene file sets fields, before the first frame
    step();
    return p;
  }
  // False both when no clickable button has that name and when the button refuses the click, so
  // ASSERT_TRUE(click(...)) also proves the button could be reached.
  bool click(const std::string& name) {
    Button* b = findClickableButton(world, name);
    return b && b->click();
  }
  // Reads the Text on the button's first child, which must exist. A missing button gives "(none)",
  // so the comparison fails with a readable value instead of a null dereference.
  std::string caption(const std::string& button) {
    GameObject* g = world.find(button);
    return g ? g->transform().getChild(0).gameObject().getComponent<Text>()->text : "(none)";
  }

  // Must stay declared before `settings`, whose constructor takes its path: members are built in
  // this order and destroyed in reverse.
  TempDir dir;
  SettingsStore settings;
};

// All cases share one store, so their order matters: the second starts from the 0.7 that the first
// left in audio.master.
TEST_F(SettingsPanelTest, RowsChangeTheirSettingsByClick) {
  panel();
  struct Case {
    const char* page;
    const char* button;
    int clicks;
    const char* key;
    double number;  // sliders
    const char* shown;
  } cases[] = {
      {"page.sound", "audio.master-", 3, "audio.master", 0.7, "70 %"},
      {"page.sound", "audio.master+", 9, "audio.master", 1, "100 %"},
      {"page.tilt", "tilt.sensitivity+", 2, "tilt.sensitivity", 1.5, "1.5x"},
      {"page.controls", "controller.deadZone-", 1, "controller.deadZone", 0.15, "15 %"},
      {"page.display", "hud.scale-", 10, "hud.scale", 0.75, "75 %"},
      {"page.graphics", "graphics.particles-", 1, "graphics.particles", 0.75, "75 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(click(c.page));
    for (int i = 0; i < c.clicks; ++i) ASSERT_TRUE(click(c.button));
    // The stored number is checked before the step and the bar's text after it: the click changes
    // the store directly, while the text is given a frame to follow.
    EXPECT_DOUBLE_EQ(settings.number(c.key), c.number);
    step();
    GameObject* row = world.find(std::string("Row.") + c.key);
    ASSERT_NE(row, nullptr);
    // The path is relative to the row, which is named after its key, as in Row.audio.master.
    Transform* shown = row->transform().find("Bar/Caption");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->gameObject().getComponent<Text>()->text, c.shown);
  }

  // The loop ended on the graphics page, so the display page has to be chosen again before its
  // buttons can be clicked.
  ASSERT_TRUE(click("page.display"));
  ASSERT_TRUE(click("hud.frameRate"));
  EXPECT_TRUE(settings.flag("hud.frameRate"));
  EXPECT_EQ(caption("hud.frameRate"), "ON");
  EXPECT_EQ(caption("hud.touchControls"), "AUTOMATIC");
  ASSERT_TRUE(click("hud.touchControls"));
  // The store keeps the value's id and the button shows its display name: "on" appears as ALWAYS.
  EXPECT_EQ(settings.choice("hud.touchControls"), "on");
  EXPECT_EQ(caption("hud.touchControls"), "ALWAYS");

  ASSERT_TRUE(click("page.graphics"));
  // One click moves one value on, and the fourth brings up "automatic", so four clicks visit all
  // four values.
  for (const char* expected : {"high", "medium", "low", "automatic"}) {
    ASSERT_TRUE(click("graphics.quality"));
    EXPECT_EQ(settings.choice("graphics.quality"), expected);
  }
  EXPECT_FALSE(settings.dirty()) << "each change is saved at once";
  // A second store on the same directory sees what reached the disk, not what the first holds in
  // memory.
  SettingsStore reread(dir.path());
  EXPECT_DOUBLE_EQ(reread.number("hud.scale"), 0.75);
  EXPECT_TRUE(reread.flag("hud.frameRate"));
}

TEST_F(SettingsPanelTest, OnlyTheChosenPageCanBeReached) {
  SettingsPanel& p = panel();
  EXPECT_EQ(p.page(), "sound");
  EXPECT_TRUE(findClickableButton(world, "audio.music+"));
  EXPECT_FALSE(findClickableButton(world, "graphics.shadows"));
  ASSERT_TRUE(click("page.graphics"));
  EXPECT_FALSE(findClickableButton(world, "audio.music+"));
  ASSERT_TRUE(click("graphics.shadows"));
  // The click turned it off, so shadows are on by default.
  EXPECT_FALSE(settings.flag("graphics.shadows"));
  // Without a bindings page in the scene its button shows but cannot be pressed.
  ASSERT_TRUE(click("page.controls"));
  // The object must exist and yet not be clickable; without this check a button that was never
  // built would pass too.
  ASSERT_NE(world.find("Bindings"), nullptr);
  EXPECT_FALSE(findClickableButton(world, "Bindings"));
}

TEST_F(SettingsPanelTest, BindingsOpensTheScenesBindingsPanel) {
  // Made before panel() so that it is already in the scene, though inactive, when the settings
  // panel runs its first frame.
  GameObject& bindings = world.createObject("BindingsPanel");
  bindings.setActive(false);
  panel();
  ASSERT_TRUE(click("page.controls"));
  ASSERT_TRUE(click("Bindings"));
  EXPECT_TRUE(bindings.activeSelf());
}

TEST_F(SettingsPanelTest, OpensOverAPanelAndGoesBackToIt) {
  GameObject& pause = world.createObject("PausePanel");
  GameObject& play = world.createObject("PlayPanel");
  play.setActive(false);
  // Both links are given before the first frame, through `configure`.
  SettingsPanel& p = panel("ui/settings_rows.json", [&](SettingsPanel& q) {
    q.returnTo = &pause;
    q.closeWhenActive = &play;
  });
  // Its page: the canvas it is on (a veil in a scene).
  GameObject& veil = p.transform().root().gameObject();
  // Set afterwards because the canvas does not exist until panel() has made it.
  p.veil = &veil;
  veil.setActive(false);
  p.Open();
  step();
  EXPECT_TRUE(veil.activeSelf());
  EXPECT_FALSE(pause.activeSelf());
  ASSERT_TRUE(click("SettingsBack"));
  EXPECT_TRUE(pause.activeSelf());
  EXPECT_FALSE(veil.activeSelf());
  // Play resumed from under it (the back key): it closes without showing the pause panel.
  p.Open();
  // No button is clicked this time: closeWhenActive becoming active is what closes the panel
  // during the next step.
  play.setActive(true);
  step();
  EXPECT_FALSE(veil.activeSelf());
}

// Row 1 has the wrong kind, row 2 an unknown key, row 3 is good and row 4 has a name for an
// unknown value. Rows are numbered from 1 by their place in the file, so the last is still
// reported as row 4 after two were left out.
TEST_F(SettingsPanelTest, BadRowsAreNamedAndLeftOut) {
  std::filesystem::create_directories(dir / "ui");
  writeFile(dir / "ui/rows.json", R"({"pages": [{"id": "a", "title": "A", "rows": [
      {"label": "Volume", "key": "audio.master", "kind": "toggle"},
      {"label": "Nothing", "key": "audio.nothing", "kind": "slider"},
      {"label": "Shadows", "key": "graphics.shadows", "kind": "toggle"},
      {"label": "Quality", "key": "graphics.quality", "kind": "choice", "names": {"ultra": "ULTRA"}}]}]})");
  // Has to come before panel(), whose relative rows file is looked up under this directory.
  Content::setDir(dir.path());
  panel("ui/rows.json");
  const std::string file = (dir / "ui/rows.json").string();
  EXPECT_EQ(
      log.count(file + ": page 1 (\"a\"), row 1 is a toggle but \"audio.master\" takes a slider; left out"),
      1);
  EXPECT_EQ(
      log.count(file + ": page 1 (\"a\"), row 2 names \"audio.nothing\", which is not a setting; left out"),
      1);
  EXPECT_EQ(
      log.count(file + ": page 1 (\"a\"), row 4 \"names\" has \"ultra\", which is not a value of", true), 1);
  EXPECT_TRUE(findClickableButton(world, "graphics.shadows")) << "the good row still shows";
  EXPECT_FALSE(world.find("Row.audio.master"));
}

}  // namespace
}  // namespace kestrel::test
