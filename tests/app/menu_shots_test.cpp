// The menu as a player first sees it, rendered by the real kestrel at 4:3,
// 16:9 and 21:9: the main menu (reached from the boot scene, as the game
// starts), the hangar and the level panel. Each picture is drawn (not a flat
// fill), everything the UI draws lies inside the window, the screen's own
// buttons are drawn, and a button's colour is on screen where the layout puts it.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kestrel_process.h"
#include "support/temp_dir.h"

namespace kestrel::app {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::vector<nlohmann::json> items;  // {"object", "kind", "corners"}

  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  const nlohmann::json* item(const std::string& object, const char* kind = "quad") const {
    for (const auto& i : items)
      if (i["object"] == object && i["kind"] == kind) return &i;
    return nullptr;
  }
  // The centre of an item's quad, in pixels.
  std::pair<int, int> centre(const nlohmann::json& item) const {
    const auto& c = item["corners"];
    return {static_cast<int>((c[0][0].get<double>() + c[2][0].get<double>()) / 2),
            static_cast<int>((c[0][1].get<double>() + c[2][1].get<double>()) / 2)};
  }
};

// `scene` empty: the game's own start (the boot scene).
bool shoot(int w, int h, const std::string& scene, const std::string& script, Picture& pic) {
  test::TempDir dir("kestrel-menu-shot");
  std::vector<std::string> args = {"--seed",       "1",
                                   "--width",      std::to_string(w),
                                   "--height",     std::to_string(h),
                                   "--frames",     "20",
                                   "--data-dir",   (dir / "data").string(),
                                   "--screenshot", (dir / "shot.png").string(),
                                   "--ui-layout",  (dir / "ui.jsonl").string()};
  if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
  if (!script.empty()) {
    test::writeFile(dir / "input.script", script);
    args.insert(args.end(), {"--input", (dir / "input.script").string()});
  }
  const Result r = runKestrel(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  int channels = 0;
  unsigned char* p = stbi_load((dir / "shot.png").c_str(), &pic.width, &pic.height, &channels, 3);
  if (!p) return false;
  pic.rgb.assign(p, p + static_cast<size_t>(pic.width) * pic.height * 3);
  stbi_image_free(p);
  std::istringstream lines(test::readFile(dir / "ui.jsonl").value_or(""));
  std::string line;
  if (!std::getline(lines, line)) return false;  // the screen
  while (std::getline(lines, line)) pic.items.push_back(nlohmann::json::parse(line));
  return true;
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
      Picture pic;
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
      for (const auto& item : pic.items)
        for (const auto& c : item["corners"]) {
          const double x = c[0], y = c[1];
          EXPECT_TRUE(x >= -0.5 && x <= w + 0.5 && y >= -0.5 && y <= h + 0.5)
              << item["object"] << " reaches (" << x << ", " << y << ")";
        }
      for (const std::string& b : s.buttons) EXPECT_TRUE(pic.item(b)) << b << " drawn";
      // The button's fill shows at its centre (no picture lies over it there):
      // its colour is strongly saturated, as the menu's buttons are and the scene is not.
      const nlohmann::json* button = pic.item(s.colourOf);
      ASSERT_TRUE(button);
      auto [cx, cy] = pic.centre(*button);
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
