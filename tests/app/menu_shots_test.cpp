// The menu as a player first sees it, rendered by the real kestrel at 4:3,
// 16:9 and 21:9: the main menu (reached from the boot scene, as the game
// starts), the hangar and the level panel. Each picture is drawn (not a flat
// fill), everything the UI draws lies inside the window, the screen's own
// buttons are drawn, and a button's colour is on screen where the layout puts it.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

// `scene` empty: the game's own start (the boot scene). The menu writes nothing to standard error.
bool shoot(int w, int h, const std::string& scene, const std::string& script, Shot& pic) {
  std::vector<std::string> args;
  if (!scene.empty()) args = {"--scene", scene};
  const bool ok = takeShot(w, h, 20, args, script, pic);
  EXPECT_EQ(pic.err, "");
  return ok;
}

struct Screen {
  const char* name;
  const char* scene;
  const char* script;
  std::vector<std::string> buttons;  // drawn, inside the window
  const char* colourOf;              // a button whose own colour shows at its centre
};

TEST(MenuShots, MainMenuHangarAndLevelsAreDrawnInsideTheWindowAt4by3And16by9And21by9) {
  NEEDS_A_WINDOW();
  const Screen screens[] = {
      {"main menu",
       "",
       "",
       {"Canvas/MainMenuPanel/1", "Canvas/MainMenuPanel/7", "Canvas/MainMenuPanel/3",
        "Canvas/MainMenuPanel/2", "Canvas/MainMenuPanel/6", "Canvas/MainMenuPanel/Cash"},
       "Canvas/MainMenuPanel/1"},
      {"hangar",
       "1",
       "@3 click 1\n@6 click 11\n",
       {"Canvas/GunSelectionPanel/12", "Canvas/GunSelectionPanel/11", "Canvas/GunSelectionPanel/14",
        "Canvas/GunSelectionPanel/15", "Canvas/GunSelectionPanel/6",
        "Canvas/GunSelectionPanel/PriceTxtAndLock/Tag", "Canvas/GunSelectionPanel/Nameplate"},
       "Canvas/GunSelectionPanel/14"},
      {"levels",
       "1",
       "@3 click 1\n@6 click 8\n",
       {"Canvas/LevelsPanel/AllLevelsParent/Level1", "Canvas/LevelsPanel/AllLevelsParent/Level2",
        "Canvas/LevelsPanel/AllLevelsParent/Level3", "Canvas/LevelsPanel/AllLevelsParent/Level2/Lock",
        "Canvas/LevelsPanel/6"},
       "Canvas/LevelsPanel/AllLevelsParent/Level1"},
  };
  for (auto [w, h] : {std::pair{800, 600}, {1280, 720}, {2560, 1080}}) {
    for (const Screen& s : screens) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      Shot pic;
      ASSERT_TRUE(shoot(w, h, s.scene, s.script, pic));
      ASSERT_EQ(pic.width, w);
      ASSERT_EQ(pic.height, h);
      // Drawn: the brightness spreads and many colours show.
      double sum = 0, sq = 0;
      std::set<int> colours;
      for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
          const unsigned char* p = pic.at(x, y);
          const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
          sum += l;
          sq += l * l;
          colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
      const double n = (w / 2.0) * (h / 2.0);
      EXPECT_GT(std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n))), 12) << "brightness spread";
      EXPECT_GE(colours.size(), 48u);
      // Everything inside the window; the screen's buttons among it.
      expectInsideWindow(pic, w, h);
      for (const std::string& b : s.buttons) EXPECT_TRUE(pic.item(b)) << b << " drawn";
      // The button's fill shows at its centre (no picture lies over it there):
      // its colour is strongly saturated, as the menu's buttons are and the scene is not.
      const nlohmann::json* button = pic.item(s.colourOf);
      ASSERT_TRUE(button);
      auto [cx, cy] = centre(*button);
      ASSERT_TRUE(cx >= 0 && cx < w && cy >= 0 && cy < h);
      // Beside the caption: a quarter of the way in from the left edge.
      const auto& c = button->at("corners");
      const int sx =
          static_cast<int>(c[0][0].get<double>() + (c[1][0].get<double>() - c[0][0].get<double>()) / 8);
      const unsigned char* px = pic.at(sx, cy);
      const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
      EXPECT_GT(hi - lo, 60) << s.colourOf << " at (" << sx << ", " << cy << "): " << int(px[0]) << ","
                             << int(px[1]) << "," << int(px[2]);
    }
  }
}

}  // namespace
}  // namespace kestrel::app
