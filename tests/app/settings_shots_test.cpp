// The settings, opened from the menu and from the mission's pause panel, as
// the real kestrel draws them at 4:3, 16:9 and 21:9: every row of the page
// shown is drawn inside the window, no row lies under the panel's own
// buttons, and a click on a row reaches settings.json.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

// Bounds of a drawn item, in the units of its corners, with x0 <= x1 and y0 <= y1 once a corner
// has been read.
struct Box {
  double x0, y0, x1, y1;
  // Half a unit of slack on each axis lets neighbours touch: a box ending at x = 100.4 beside one
  // starting at 100 gives 100 < 99.9, so no overlap.
  bool overlaps(const Box& o) const {
    return x0 < o.x1 - 0.5 && o.x0 < x1 - 0.5 && y0 < o.y1 - 0.5 && o.y0 < y1 - 0.5;
  }
};

Box boxOf(const nlohmann::json& item) {
  // Starts inside out so the first corner sets all four sides; with no corners it stays that way
  // and overlaps nothing.
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const auto& c : item["corners"]) {
    b.x0 = std::min(b.x0, c[0].get<double>());
    b.y0 = std::min(b.y0, c[1].get<double>());
    b.x1 = std::max(b.x1, c[0].get<double>());
    b.y1 = std::max(b.y1, c[1].get<double>());
  }
  return b;
}

struct Page {
  const char* name;
  std::vector<std::string> args;
  const char* script;
  // Prefix for both lookups below: "/Page." finds the rows, "/page.graphics" a tab, so the letter
  // case matters.
  std::string rows;                  // the panel's path
  std::vector<std::string> buttons;  // its own buttons around the rows
};

TEST(SettingsShots, RowsAreDrawnInsideTheWindowClearOfThePanelsButtons) {
  NEEDS_A_WINDOW();
  const Page pages[] = {
      {"menu",
       {"--scene", "1"},
       "@3 click 7\n",
       "Canvas/SettingPanel/Box/Rows",
       {"Canvas/SettingPanel/Box/6", "Canvas/SettingPanel/Box/4"}},
      {"pause",
       {"--scene", "2", "--level", "1", "--heli", "0"},
       "@5 click 1\n@20 click 6\n@30 click Settings\n",
       "Canvas/SettingsPage/Box/Rows",
       {"Canvas/SettingsPage/Box/Rows/SettingsBack"}},
  };
  for (auto [w, h] : {std::pair{800, 600}, {1280, 720}, {2560, 1080}}) {
    for (const Page& p : pages) {
      SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      Shot shot;
      ASSERT_TRUE(takeShot(w, h, 45, p.args, p.script, shot));
      expectInsideWindow(shot, w, h);
      std::vector<Box> rowButtons;
      for (const auto& item : shot.items) {
        const std::string object = item["object"];
        // The pause panel's SettingsBack also sits under the rows' path; without "/Page." in the
        // prefix it would count as a row and overlap itself.
        if (object.rfind(p.rows + "/Page.", 0) == 0 && item["kind"] == "quad")
          rowButtons.push_back(boxOf(item));
      }
      // With no rows collected, the overlap loop below would pass without comparing anything.
      EXPECT_GE(rowButtons.size(), 3u) << "the first page's rows are drawn";
      for (const std::string& b : p.buttons) {
        const nlohmann::json* own = shot.item(b);
        ASSERT_TRUE(own) << b << " drawn";
        for (const Box& r : rowButtons) EXPECT_FALSE(r.overlaps(boxOf(*own))) << b << " lies over a row";
      }
      EXPECT_TRUE(shot.item(p.rows + "/page.graphics")) << "the page tabs are drawn";
    }
  }
}

TEST(SettingsShots, AClickOnARowIsSavedAndShown) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-settings");
  const std::string data = (dir / "data").string();
  // The order matters: the settings open first, then the display page, and only then is its frame
  // rate row clicked.
  test::writeFile(dir / "input.script", "@3 click 7\n@6 click page.display\n@9 click hud.frameRate\n");
  const Result r =
      runKestrel({"--scene", "1", "--frames", "60", "--width", "1280", "--height", "720", "--data-dir", data,
                  "--screenshot", (dir / "shot.png").string(), "--input", (dir / "input.script").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Exceptions are off, so a missing or malformed file gives a discarded value that fails the
  // object check instead of throwing.
  const auto saved =
      nlohmann::json::parse(test::readFile(dir / "data" / "settings.json").value_or(""), nullptr, false);
  ASSERT_TRUE(saved.is_object());
  // The default is false, so a key that was never saved fails too.
  EXPECT_EQ(saved.value("hud.frameRate", false), true);
}

}  // namespace
}  // namespace kestrel::app
